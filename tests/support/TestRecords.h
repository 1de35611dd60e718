#pragma once
// Small record helpers for test fixtures: append a row, change a found row,
// count the visible rows of a table.

#include "TableLayer.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace kovario::test {

using Fields = std::vector<std::pair<QString, Value>>;

inline long long addRow(const QString& table, const Fields& fields) {
    TableRef t(nullptr, table);
    EXPECT_TRUE(ADD_NEW_REC(t.get()));
    for (const auto& [f, v] : fields) t->FieldPut(f, v);
    const long long recno = t->RecNo();
    UNLOCK_NEW_REC(t.get());
    return recno;
}

// Seeks `key` along `tag` and writes the fields into that record.
inline void setRecord(const QString& table, const QString& tag, const QString& key, const Fields& fields) {
    TableRef t(nullptr, table, tag);
    ASSERT_TRUE(t->Seek(key));
    ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
    for (const auto& [f, v] : fields) t->FieldPut(f, v);
    UNLOCK_FOR_MODIFY(t.get());
}

inline int count(const QString& table) {
    TableRef t(nullptr, table);
    int n = 0;
    for (t->GoTop(); !t->Eof(); t->Skip()) ++n;
    return n;
}

}  // namespace kovario::test
