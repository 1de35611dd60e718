#pragma once
// Structure of one table: its fields and its index tags.

#include "Value.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kovario {

enum class FieldType : char { Char = 'C', Numeric = 'N', Date = 'D', Logical = 'L', Memo = 'M' };

struct FieldDef {
    QString name;  // upper case, at most 10 characters
    FieldType type = FieldType::Char;
    int width = 0;
    int decimals = 0;

    Value blank() const;
};

// One part of a tag's key: a field, STR(field,n[,d]), DTOS(field), UPPER(field)
// or OPEN(field): one character, "0" while the number is not zero, else "1"
// (the open flag that puts the unsettled records of a tag first).
struct KeyPart {
    enum class Kind { Field, Str, Dtos, Upper, Open };
    Kind kind = Kind::Field;
    int field = -1;  // position in the table's fields
    int width = 0;   // characters this part contributes
    int decimals = 0;
};

struct TagDef {
    QString name;
    QString expression;  // e.g. "NEGOCIO+STR(CODIGO,4)"
    std::vector<KeyPart> parts;
    int keyWidth = 0;
    // No two records that are not deleted share the key: the engine keeps a
    // unique index on it (tables of BASES/, never temporary copies).
    bool unique = false;
};


class TableDef {
public:
    TableDef() = default;
    explicit TableDef(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    const std::vector<FieldDef>& fields() const { return fields_; }
    const std::vector<TagDef>& tags() const { return tags_; }
    bool isTemplate() const { return template_; }
    void setTemplate(bool t) { template_ = t; }
    // Owning folder, for documentation and the admin tool's listing.
    const QString& owner() const { return owner_; }
    void setOwner(const QString& o) { owner_ = o; }

    // Throws DataError on a duplicate or malformed name.
    void addField(FieldDef f);
    void addTag(const QString& name, const QString& expression, bool unique = false);
    bool hasUniqueTag() const;

    int fieldPos(const QString& name) const;  // -1 when absent (case-insensitive)
    int tagPos(const QString& name) const;    // -1 when absent
    bool hasField(const QString& name) const { return fieldPos(name) >= 0; }

    // The key of `row` in tag `tag`: each part blank-padded or right-aligned to its width.
    QString keyOf(int tag, const std::vector<Value>& row) const;
    std::vector<Value> blankRow() const;

    // Compact text form stored with each table so that a file's own structure
    // can be read back (DBStruct) even when it is older than the catalogue.
    QString serialize() const;
    static TableDef deserialize(const QString& name, const QString& text);

private:
    TagDef compileTag(const QString& name, const QString& expression) const;

    QString name_;
    QString owner_;
    bool template_ = false;
    std::vector<FieldDef> fields_;
    std::vector<TagDef> tags_;
};

using TableDefPtr = std::shared_ptr<const TableDef>;

}  // namespace kovario
