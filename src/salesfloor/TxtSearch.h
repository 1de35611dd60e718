#pragma once
// The word search dictionary: one TXT_SRCH entry per distinct word of each
// record of a searchable table (F_TXT_S), kept current by the table layer's
// lock hook, and the search that finds the records having, for every
// pattern, a word that begins with it.

#include <QString>
#include <QStringList>
#include <vector>

namespace kovario {

class DataSession;
class WDBTABLE;
enum class LockEvent;

// The words of a text: upper case with accented vowels plain, split at each
// blank, pieces of two characters or fewer left out. Search patterns are split
// the same way.
QStringList searchWords(const QString& text);

// Widths of the dictionary's key fields.
inline constexpr int kTxtTableWidth = 10;
inline constexpr int kTxtDocumentWidth = 15;
inline constexpr int kTxtWordWidth = 40;

class TXT_SRCH {
public:
    struct Hit {
        QString table;
        QString document;
    };
    struct Result {
        std::vector<Hit> hits;
        bool truncated = false;  // more records matched than the maximum
    };

    explicit TXT_SRCH(const QString& negocio, int maxHits = 20000);
    ~TXT_SRCH();
    TXT_SRCH(const TXT_SRCH&) = delete;
    TXT_SRCH& operator=(const TXT_SRCH&) = delete;

    void SET_NEGOCIO(const QString& negocio);
    // Adds (removes) the words of `text` for the record `document` of `table`.
    void ADD_TEXTO(const QString& document, int id, const QString& text, const QString& table);
    void DEL_TEXTO(const QString& document, int id, const QString& text, const QString& table);
    // The records of the given tables having, for every pattern, a word that
    // begins with it; each (table, record) once, in the order first found. The
    // patterns are split into words like indexed texts; none left, no hits.
    Result SEARCH(const QStringList& patterns, const QStringList& tables);
    // Closes the dictionary table.
    void AXIT();

private:
    WDBTABLE* dict();
    // The dictionary along TXT_SRCH4 (unit, table, record, word), unscoped.
    WDBTABLE* byRecord();
    QString entryKey(const QString& document, const QString& table, const QString& word) const;
    void addWord(const QString& document, const QString& word, const QString& table);

    DataSession* session_ = nullptr;
    WDBTABLE* dict_ = nullptr;
    QString negocio_;
    int maxHits_;
};

// A new installation searches leads by their words and appointments by the
// words of their prospect (as the lead's number). Nothing when F_TXT_S has rows.
void configureDefaultWordSearch();
// Reads F_TXT_S into the session's list of searchable tables and installs the
// maintenance hook with one shared dictionary. False (feature off) when F_TXT_S
// has no rows.
bool START_TXT_SEARCH(DataSession& session);
// Whether the word search is on in this session.
bool TXT_SEARCH_ON(const DataSession& session);
// The maintenance hook: before a record is modified its words leave the
// dictionary; after it is released (unless deleted) they are added again.
void CHECK_TXT_SEARCH(WDBTABLE& table, LockEvent event);

}  // namespace kovario
