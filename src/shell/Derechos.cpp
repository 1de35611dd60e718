/*
 * Builds the rights catalogue from the menu tree and keeps the DERECHOS table in step with it.
 * collectRights walks each bar popup depth first and emits a flat list in which every heading
 * comes before its children, and each option with a right is followed by the rights of its
 * screen's operations. READ_DERECHOS reads the module's rows back under its scope. SYNC_DERECHOS
 * compares the two lists and writes only when they differ. It then rewrites rows keyed by module
 * tag and order number, and deletes rows past the new length, all under one transaction.
 */
#include "Derechos.h"

#include "MenuTree.h"
#include "Session.h"
#include "TableLayer.h"
#include "Text.h"

namespace kovario {

namespace {

// The module name padded to 3 characters, so it is both the key prefix and the table scope. For
// example "AB" becomes "AB ".
QString moduleTag() {
    return PADR(Session::current().EXT_MODULO, 3);
}

// Appends the rights under `node` at `level`; true when it held any.
bool collectRights(const MenuTree& menu, const MenuNode& node, int level,
                   std::vector<RightEntry>& out) {
    using K = MenuNode::Kind;
    // Drops the mnemonic marker, so "&Ventas" is stored and compared as "Ventas".
    const QString title = QString(node.title).remove(u'&');
    if (node.kind == K::Popup) {
        // The heading is pushed before its children with id 0, and its position is kept so it can
        // be taken back out if nothing under it is a right.
        const size_t heading = out.size();
        out.push_back({level, 0, title});
        bool any = false;
        // The recursive call comes before `|| any`, so every child is still visited after one has
        // returned true.
        for (const MenuNode& child : node.children)
            any = collectRights(menu, child, level + 1, out) || any;
        // When no child added anything, only the heading lies past `heading`, so the resize
        // removes exactly that entry.
        if (!any) out.resize(heading);  // an area without rights is not listed
        return any;
    }
    // Separators, other kinds and options without a right add nothing and do not make their area
    // count.
    if (node.kind != K::Option || !MenuTree::isRight(node.id)) return false;
    out.push_back({level, node.id, title});
    // The operations of the option's screen are listed one level deeper than the option, and only
    // those that are rights.
    if (const ScreenOperations* ops = menu.operationsOfClass(node.screenClass))
        for (const MenuOperation& op : ops->operations)
            if (MenuTree::isRight(op.id)) out.push_back({level + 1, op.id, op.title});
    return true;
}

}  // namespace

std::vector<RightEntry> RIGHTS_OF_MENU(const MenuTree& menu) {
    std::vector<RightEntry> out;
    // The per-popup result is not needed here; empty areas have already removed themselves from
    // `out`.
    for (const MenuNode& popup : menu.popups()) collectRights(menu, popup, 0, out);
    return out;
}

std::vector<RightEntry> READ_DERECHOS() {
    std::vector<RightEntry> out;
    // Without the table the list is empty, and SYNC_DERECHOS returns false before this is reached.
    if (!IS_FILE(QStringLiteral("DERECHOS"))) return out;
    TableRef t(nullptr, QStringLiteral("DERECHOS"), QStringLiteral("DERECHOS"));
    t->SetScope(moduleTag());
    for (t->GoTop(); !t->Eof(); t->Skip())
        out.push_back({int(t->Num("NIVEL").toLongLong()), int(t->Num("ID").toLongLong()),
                       t->Str("DESCRIP").trimmed()});
    return out;
}

bool SYNC_DERECHOS(const MenuTree& menu) {
    if (!IS_FILE(QStringLiteral("DERECHOS"))) return false;
    const std::vector<RightEntry> wanted = RIGHTS_OF_MENU(menu);
    // Defaulted equality compares level, id and title entry by entry, so any change in order, text
    // or depth triggers a rewrite.
    if (READ_DERECHOS() == wanted) return true;
    // Rewritten in place by order number: each workstation that finds the
    // catalogue out of date writes the same rows.
    Transaction tx;
    TableRef t(nullptr, QStringLiteral("DERECHOS"), QStringLiteral("DERECHOS"));
    const QString module = moduleTag();
    for (size_t i = 0; i < wanted.size(); ++i) {
        // The key is the module tag followed by the 1-based order number in a 6-wide field, so
        // entry i = 0 is stored under ORDEN 1.
        const QString key = module + STR(Decimal(qint64(i + 1)), 6);
        const bool found = t->Seek(key);
        // An existing row is locked for change and a missing one is appended. Either failure
        // returns false before the commit.
        if (found ? !LOCK_FOR_MODIFY(t.get()) : !ADD_NEW_REC(t.get())) return false;
        t->FieldPut("MODULO", module.trimmed());
        t->FieldPut("ORDEN", qint64(i + 1));
        t->FieldPut("NIVEL", wanted[i].level);
        t->FieldPut("ID", wanted[i].id);
        t->FieldPut("DESCRIP", wanted[i].title);
        found ? UNLOCK_FOR_MODIFY(t.get()) : UNLOCK_NEW_REC(t.get());
    }
    // Entries beyond the menu's end are gone from it.
    t->SetScope(module);
    // Jumps to the last row in the module's scope again after each deletion and stops at the first
    // row whose ORDEN is within the new length. With 10 stored rows and 7 wanted, rows 10, 9 and 8
    // are deleted. An empty scope stops the loop through Eof.
    for (t->GoBottom(); !t->Eof() && t->Num("ORDEN").toLongLong() > qint64(wanted.size());
         t->GoBottom()) {
        if (!LOCK_FOR_MODIFY(t.get())) return false;
        t->Delete();
        UNLOCK_FOR_MODIFY(t.get());
    }
    // Row rewrites and deletions become final together, only after every lock succeeded.
    tx.commit();
    return true;
}

}  // namespace kovario
