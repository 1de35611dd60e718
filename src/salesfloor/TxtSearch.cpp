/*
 * Keeps a word dictionary in TXT_SRCH and searches it. START_TXT_SEARCH reads F_TXT_S into the
 * session, creates one shared TXT_SRCH and installs CHECK_TXT_SEARCH as the lock hook. Before a
 * record is locked, the hook removes the words of its long text fields with DEL_TEXTO; on any
 * other event it adds them back with ADD_TEXTO. Removed entries are not deleted: their unit is
 * overwritten with kFree, and addWord reuses them before appending.
 */
#include "TxtSearch.h"

#include "DataError.h"
#include "DataSession.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <set>

namespace kovario {

namespace {

// Freed entries carry this in NEGOCIO, so their keys gather under one prefix that addWord seeks.
const QString kFree = QString(15, u'X');
const QString kService = QStringLiteral("TXT_SRCH");

// The widths match the dictionary's key fields, so the concatenated keys line up field by field.
QString tableKey(const QString& table) { return PADR(table.trimmed().toUpper(), kTxtTableWidth); }
QString docKey(const QString& document) { return PADR(document.trimmed(), kTxtDocumentWidth); }

}  // namespace

namespace {
// Accented vowels are stored and searched plain, so "perez" finds PÉREZ; Ñ is
// a letter of its own and stays.
QString foldVowels(QString s) {
    // Only upper-case vowels are listed, because searchWords upper-cases before folding.
    static const std::pair<char16_t, char16_t> folds[] = {
        {u'Á', u'A'}, {u'À', u'A'}, {u'Ä', u'A'}, {u'É', u'E'}, {u'È', u'E'}, {u'Ë', u'E'}, {u'Í', u'I'},
        {u'Ì', u'I'}, {u'Ï', u'I'}, {u'Ó', u'O'}, {u'Ò', u'O'}, {u'Ö', u'O'}, {u'Ú', u'U'}, {u'Ù', u'U'},
        {u'Ü', u'U'}};
    for (QChar& c : s)
        for (const auto& [from, to] : folds)
            if (c == QChar(from)) c = QChar(to);
    return s;
}
}  // namespace

QStringList searchWords(const QString& text) {
    QStringList words;
    // For example, "el Pérez  de" gives EL, PEREZ, an empty piece and DE, and only PEREZ is kept.
    // Words longer than 40 characters are cut to fit the word field.
    for (const QString& piece : foldVowels(text.toUpper()).trimmed().split(u' ')) {
        const QString w = piece.trimmed();
        if (w.size() > 2) words << w.left(kTxtWordWidth);
    }
    return words;
}

// A maximum of zero or less means 20000.
TXT_SRCH::TXT_SRCH(const QString& negocio, int maxHits)
    : session_(&DataSession::current()), negocio_(PADR(negocio, 15)), maxHits_(maxHits > 0 ? maxHits : 20000) {}

TXT_SRCH::~TXT_SRCH() { AXIT(); }

void TXT_SRCH::AXIT() {
    if (dict_) session_->closeArea(dict_);
    dict_ = nullptr;
}

// The dictionary is opened on first use; failing to open it throws a DataError.
WDBTABLE* TXT_SRCH::dict() {
    if (!dict_) {
        dict_ = USE(this, QStringLiteral("TXT_SRCH"), QStringLiteral("TXT_SRCH4"));
        if (!dict_) throw DataError(QStringLiteral("No se puede abrir el diccionario de búsqueda"));
    }
    return dict_;
}

void TXT_SRCH::SET_NEGOCIO(const QString& negocio) { negocio_ = PADR(negocio, 15); }

WDBTABLE* TXT_SRCH::byRecord() {
    WDBTABLE* d = dict();
    d->SetOrder(QStringLiteral("TXT_SRCH4"));
    // The scope is cleared so seeks reach every unit, including the freed entries under kFree.
    d->ClearScope();
    return d;
}

// Unit 15, table 10, document 15 and word 40 characters make an 80-character key along TXT_SRCH4.
QString TXT_SRCH::entryKey(const QString& document, const QString& table, const QString& word) const {
    return negocio_ + tableKey(table) + docKey(document) + PADR(word, kTxtWordWidth);
}

// The id is ignored. If a lock wait is cancelled, the rest of the words are left in place.
void TXT_SRCH::DEL_TEXTO(const QString& document, int, const QString& text, const QString& table) {
    WDBTABLE* d = byRecord();
    for (const QString& word : searchWords(text)) {
        const QString key = entryKey(document, table, word);
        // Freed entries leave the key, so the next seek finds the next copy.
        while (d->Seek(key)) {
            if (!LOCK_FOR_MODIFY(d)) return;
            d->FieldPut(QStringLiteral("NEGOCIO"), kFree);
            UNLOCK_FOR_MODIFY(d);
        }
    }
}

void TXT_SRCH::ADD_TEXTO(const QString& document, int, const QString& text, const QString& table) {
    WDBTABLE* d = byRecord();
    for (const QString& word : searchWords(text)) {
        // A word already present is skipped, so a word repeated in the text gets one entry.
        if (d->Seek(entryKey(document, table, word))) continue;
        addWord(document, word, table);
    }
}

void TXT_SRCH::addWord(const QString& document, const QString& word, const QString& table) {
    // Uses dict_ directly, so byRecord must have opened it first, as ADD_TEXTO does.
    WDBTABLE* d = dict_;
    // A free entry is reused when it can be had at once and is still free once
    // locked (another workstation may have taken it meanwhile); else one is appended.
    bool have = false;
    // Only the first free entry is tried; if it cannot be locked at once, a new record is
    // appended.
    if (d->Seek(kFree) && d->RLock()) {
        if (d->Str(QStringLiteral("NEGOCIO")) == kFree) have = true;
        else UNLOCK_FOR_MODIFY(d);
    }
    // When no record can be appended, the word is silently left out.
    if (!have && !ADD_NEW_REC(d)) return;
    d->FieldPut(QStringLiteral("NEGOCIO"), negocio_);
    d->FieldPut(QStringLiteral("TABLA"), tableKey(table).trimmed());
    d->FieldPut(QStringLiteral("DOCUMENTO"), docKey(document).trimmed());
    // ID is always zero.
    d->FieldPut(QStringLiteral("ID"), Value(Decimal(0)));
    d->FieldPut(QStringLiteral("T_ITEM"), word);
    UNLOCK_FOR_MODIFY(d);
}

TXT_SRCH::Result TXT_SRCH::SEARCH(const QStringList& patterns, const QStringList& tables) {
    Result r;
    QStringList pats;
    for (const QString& p : patterns) pats << searchWords(p);
    // With no words of three characters or more, there are no hits.
    if (pats.isEmpty()) return r;
    // The other patterns are seeked as key prefixes, so any word that begins with them matches.
    TableRef look(this, QStringLiteral("TXT_SRCH"), QStringLiteral("TXT_SRCH4"));
    if (!look) return r;
    std::set<QString> seen;
    for (const QString& table : tables) {
        const QString tk = tableKey(table);
        // The candidates: entries of the first pattern, read as one set.
        SetRead(QStringLiteral("TXT_SRCH"), QStringLiteral("TXT_SRCH5"))
            .scope(negocio_ + tk + pats.first())
            .fields({QStringLiteral("DOCUMENTO")})
            .forEach([&](const SetRow& row) {
                const QString doc = docKey(row.Str(0));
                // One record can hold several words that begin with the first pattern, as MAR
                // matches both MARIA and MARTIN.
                if (!seen.insert(tk + doc).second) return true;
                for (int i = 1; i < pats.size(); ++i)
                    if (!look->Seek(negocio_ + tk + doc + pats[i])) return true;
                // Truncation is only flagged when a further match beyond the maximum actually
                // turns up.
                if (int(r.hits.size()) >= maxHits_) {
                    r.truncated = true;
                    return false;
                }
                r.hits.push_back({tk.trimmed(), doc.trimmed()});
                return true;
            });
        if (r.truncated) break;
    }
    return r;
}

void configureDefaultWordSearch() {
    TableRef cfg(nullptr, QStringLiteral("F_TXT_S"));
    // Also gives up when F_TXT_S cannot be opened.
    if (!cfg || !cfg->Eof()) return;
    // The DOCUMENTO column names the field that holds the record's key, not a document.
    for (const auto& [table, field] : {std::pair{"ENC_LEAD", "NUMERO"}, std::pair{"ENC_CITA", "COD_LEAD"}}) {
        if (!ADD_NEW_REC(cfg.get())) return;
        cfg->FieldPut(QStringLiteral("TABLA"), QString::fromLatin1(table));
        cfg->FieldPut(QStringLiteral("DOCUMENTO"), QString::fromLatin1(field));
        UNLOCK_NEW_REC(cfg.get());
    }
}

bool START_TXT_SEARCH(DataSession& session) {
    // Earlier state is cleared, so restarting with an empty F_TXT_S turns the feature off.
    session.wordSearchTables.clear();
    session.services.erase(kService);
    session.lockHook = nullptr;
    if (IS_FILE(QStringLiteral("F_TXT_S"))) {
        TableRef cfg(&session, QStringLiteral("F_TXT_S"));
        if (cfg)
            for (cfg->GoTop(); !cfg->Eof(); cfg->Skip(1)) {
                const QString table = cfg->Str(QStringLiteral("TABLA")).left(15).toUpper();
                const QString field = cfg->Str(QStringLiteral("DOCUMENTO")).toUpper();
                // The key is cut to 8 characters, and CHECK_TXT_SEARCH looks it up by the table's
                // Name.
                if (!table.isEmpty() && !field.isEmpty()) session.wordSearchTables.insert(table.left(8), field);
            }
    }
    if (session.wordSearchTables.isEmpty()) return false;
    // The shared dictionary starts with no unit; each hook call sets it from the record.
    session.services[kService] = std::make_shared<TXT_SRCH>(QString());
    session.lockHook = CHECK_TXT_SEARCH;
    return true;
}

bool TXT_SEARCH_ON(const DataSession& session) { return !session.wordSearchTables.isEmpty(); }

void CHECK_TXT_SEARCH(WDBTABLE& t, LockEvent event) {
    DataSession& s = DataSession::current();
    const auto it = s.services.find(kService);
    if (it == s.services.end()) return;
    auto& dict = *std::static_pointer_cast<TXT_SRCH>(it->second);
    const QString docField = s.wordSearchTables.value(t.Name);
    if (docField.isEmpty() || !t.HasField(docField)) return;
    const QString document = t.Str(docField);
    if (document.trimmed().isEmpty()) return;
    // Records of tables without a NEGOCIO field go under a blank unit.
    dict.SET_NEGOCIO(t.HasField(QStringLiteral("NEGOCIO")) ? t.Str(QStringLiteral("NEGOCIO")) : QString());
    for (const FieldDef& f : t.DBStruct()) {
        // Only character fields at least 10 wide whose names do not begin with INFO_U are indexed,
        // so a 9-wide code field is not searchable.
        if (f.type != FieldType::Char || f.width < 10 || f.name.startsWith(QLatin1String("INFO_U"))) continue;
        const QString text = t.Str(f.name);
        // The same fields are read before the lock, to remove the old words, and afterwards, to
        // add the new ones.
        if (event == LockEvent::BeforeLock) dict.DEL_TEXTO(document, 0, text, t.Name);
        else dict.ADD_TEXTO(document, 0, text, t.Name);
    }
}

}  // namespace kovario
