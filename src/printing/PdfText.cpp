/*
 * Extracts the text of a PDF into plain lines. It reads the cross-reference section that the last
 * startxref points to, then loads objects lazily from their offsets, inflating Flate streams. It
 * walks the page tree and runs each page's content operators through a text-state machine, which
 * produces positioned runs. Strings are decoded through the font's ToUnicode map, or as Latin-1
 * without one. Runs are then grouped into rows and fixed-width columns. Pages are joined by form
 * feeds; nullopt means the file could not be read this way or held no text at all.
 */
#include "PdfText.h"

#include <zlib.h>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace kovario {

namespace {

// A PDF object, as much of the format as our own files use.
struct Obj {
    // Which member holds the value depends on k: num for Number; s for Name, String and Keyword;
    // items for Array; dict for Dict; ref for Ref, which keeps only the object number and drops
    // the generation.
    enum class K { Null, Number, Name, String, Array, Dict, Ref, Keyword } k = K::Null;
    double num = 0;
    QByteArray s;  // name (without "/"), string bytes or keyword
    std::vector<Obj> items;
    std::vector<std::pair<QByteArray, Obj>> dict;
    int ref = 0;

    // A linear search in which the first matching key wins; any non-dictionary object, or a
    // missing key, gives nullptr.
    const Obj* get(const char* key) const {
        for (const auto& [k2, v] : dict)
            if (k2 == key) return &v;
        return nullptr;
    }
};

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c) {
    return isSpace(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' ||
           c == '{' || c == '}' || c == '/' || c == '%';
}

// Returns -1 for any non-hex character, which the hex-string reader simply skips, so whitespace
// inside <...> is ignored.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads objects and operators from a buffer.
class Lexer {
  public:
    // Holds a reference to `data`, so the buffer must outlive the lexer.
    Lexer(const QByteArray& data, qsizetype pos = 0) : d_(data), p_(pos) {}
    qsizetype pos() const { return p_; }
    void seek(qsizetype p) { p_ = p; }
    bool atEnd() {
        skip();
        return p_ >= d_.size();
    }

    // The next object; a keyword (an operator, "obj", "stream", "R") as such.
    Obj next() {
        skip();
        Obj o;
        if (p_ >= d_.size()) return o;
        const char c = d_[p_];
        if (c == '/') {
            ++p_;
            o.k = Obj::K::Name;
            while (p_ < d_.size() && !isDelimiter(d_[p_])) o.s += d_[p_++];
        } else if (c == '(') {
            o.k = Obj::K::String;
            o.s = literal();
        } else if (c == '<' && p_ + 1 < d_.size() && d_[p_ + 1] == '<') {
            // Dictionary values go through value(), so "5 0 R" becomes a reference. A key that is
            // not a name stops the dictionary where it stands.
            p_ += 2;
            o.k = Obj::K::Dict;
            for (;;) {
                skip();
                if (p_ >= d_.size()) break;
                if (d_[p_] == '>' && p_ + 1 < d_.size() && d_[p_ + 1] == '>') {
                    p_ += 2;
                    break;
                }
                Obj key = next();
                if (key.k != Obj::K::Name) break;
                o.dict.emplace_back(key.s, value());
            }
        } else if (c == '<') {
            ++p_;
            o.k = Obj::K::String;
            int high = -1;
            while (p_ < d_.size() && d_[p_] != '>') {
                const int v = hexValue(d_[p_++]);
                if (v < 0) continue;
                if (high < 0) {
                    high = v;
                } else {
                    // Hex digits are paired into bytes; an odd final digit is padded with 0, so
                    // "<414>" gives the bytes 0x41 and 0x40.
                    o.s += char(high * 16 + v);
                    high = -1;
                }
            }
            if (high >= 0) o.s += char(high * 16);
            // Steps over the closing '>'. If the input ran out, this moves one past the end, which
            // atEnd's >= test still treats as the end.
            ++p_;
        } else if (c == '[') {
            ++p_;
            o.k = Obj::K::Array;
            for (;;) {
                skip();
                if (p_ >= d_.size()) break;
                if (d_[p_] == ']') {
                    ++p_;
                    break;
                }
                o.items.push_back(value());
            }
        } else if (c == ']' || c == '>' || c == ')' || c == '{' || c == '}') {
            // Returning a one-character keyword means the caller always advances past the stray
            // character instead of reading it again.
            ++p_;  // stray delimiter: skipped
            o.k = Obj::K::Keyword;
            o.s = QByteArray(1, c);
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            QByteArray n;
            while (p_ < d_.size() && !isDelimiter(d_[p_])) n += d_[p_++];
            o.k = Obj::K::Number;
            // A malformed numeral such as "--" converts to 0.
            o.num = n.toDouble();
        } else {
            o.k = Obj::K::Keyword;
            while (p_ < d_.size() && !isDelimiter(d_[p_])) o.s += d_[p_++];
        }
        return o;
    }

    // An object where a value stands: "N G R" is a reference.
    Obj value() {
        Obj o = next();
        if (o.k != Obj::K::Number) return o;
        const qsizetype save = p_;
        const Obj gen = next();
        if (gen.k == Obj::K::Number) {
            const Obj r = next();
            if (r.k == Obj::K::Keyword && r.s == "R") {
                Obj ref;
                ref.k = Obj::K::Ref;
                ref.ref = int(o.num);
                return ref;
            }
        }
        p_ = save;
        return o;
    }

  private:
    // A comment runs from '%' to the end of its line and counts as whitespace.
    void skip() {
        while (p_ < d_.size()) {
            if (isSpace(d_[p_])) {
                ++p_;
            } else if (d_[p_] == '%') {
                while (p_ < d_.size() && d_[p_] != '\n' && d_[p_] != '\r') ++p_;
            } else {
                break;
            }
        }
    }

    // Unescaped parentheses nest through `depth`, and only the matching ')' ends the string. An
    // escaped line break is dropped; up to three octal digits form one byte, so "\101" gives 65;
    // any other escaped character stands for itself, so "\(" gives '('.
    QByteArray literal() {
        QByteArray out;
        int depth = 0;
        ++p_;
        while (p_ < d_.size()) {
            const char c = d_[p_++];
            if (c == '\\' && p_ < d_.size()) {
                const char e = d_[p_++];
                switch (e) {
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    case 'b':
                        out += '\b';
                        break;
                    case 'f':
                        out += '\f';
                        break;
                    case '\r':
                        if (p_ < d_.size() && d_[p_] == '\n') ++p_;
                        break;
                    case '\n':
                        break;
                    default:
                        if (e >= '0' && e <= '7') {
                            int v = e - '0';
                            for (int i = 0;
                                 i < 2 && p_ < d_.size() && d_[p_] >= '0' && d_[p_] <= '7'; ++i)
                                v = v * 8 + (d_[p_++] - '0');
                            out += char(v);
                        } else {
                            out += e;
                        }
                }
            } else if (c == '(') {
                ++depth;
                out += c;
            } else if (c == ')') {
                if (depth-- == 0) break;
                out += c;
            } else {
                out += c;
            }
        }
        return out;
    }

    const QByteArray& d_;
    qsizetype p_;
};

// Inflates in 16 KiB chunks until the stream ends or zlib reports an error, keeping whatever was
// produced before it stopped. A failed init gives an empty result.
QByteArray inflated(const QByteArray& in) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    QByteArray out;
    char buf[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, qsizetype(sizeof buf - z.avail_out));
        // Z_BUF_ERROR with no input left means the data ended before the stream did; without this
        // break the loop would only end through the rc test.
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // a stream cut short: what was read
    }
    inflateEnd(&z);
    return out;
}

// The file's objects, found through its cross-reference table.
class PdfFile {
  public:
    explicit PdfFile(QByteArray data) : d_(std::move(data)) {}

    // Records the offset of each in-use ('n') entry under object number first+i, reading
    // subsections of the form "first count" until "trailer". With "0 3" the entries map objects 0,
    // 1 and 2. Free ('f') entries are skipped. Success requires an "xref" keyword at the startxref
    // offset and a dictionary trailer.
    bool readXref() {
        const qsizetype at = d_.lastIndexOf("startxref");
        if (at < 0) return false;
        // 9 is the length of "startxref", so lexing starts at the offset that follows it.
        Lexer l(d_, at + 9);
        const Obj off = l.next();
        if (off.k != Obj::K::Number) return false;
        l.seek(qsizetype(off.num));
        if (Obj x = l.next(); x.k != Obj::K::Keyword || x.s != "xref") return false;
        for (;;) {
            Obj first = l.next();
            if (first.k == Obj::K::Keyword && first.s == "trailer") {
                trailer_ = l.next();
                return trailer_.k == Obj::K::Dict;
            }
            const Obj count = l.next();
            if (first.k != Obj::K::Number || count.k != Obj::K::Number) return false;
            for (int i = 0; i < int(count.num); ++i) {
                const Obj o = l.next(), g = l.next(), use = l.next();
                if (o.k != Obj::K::Number || use.k != Obj::K::Keyword) return false;
                if (use.s == "n") offsets_[int(first.num) + i] = qsizetype(o.num);
                (void)g;
            }
        }
    }

    const Obj& trailer() const { return trailer_; }

    // The object `n` (its stream's bytes, inflated, in `stream`).
    const Obj& object(int n, QByteArray* stream = nullptr) {
        static const Obj none;
        auto cached = objects_.find(n);
        if (cached == objects_.end()) {
            // The cache entry is inserted before loading, and busy_ guards the load. As a result,
            // a reference back to the object being loaded (for instance its own Length) finds a
            // Null entry instead of recursing. An object with no offset stays cached as Null.
            cached = objects_.emplace(n, Loaded{}).first;
            if (busy_.insert(n).second) {
                load(n, cached->second);
                busy_.erase(n);
            }
        }
        // References into std::map stay valid when other objects are inserted later, so callers
        // may hold them.
        if (stream) *stream = cached->second.stream;
        return cached == objects_.end() ? none : cached->second.obj;
    }
    const Obj& resolve(const Obj& o) { return o.k == Obj::K::Ref ? object(o.ref) : o; }
    // Only an indirect object can carry a stream; a direct object gives empty bytes.
    QByteArray streamOf(const Obj& o) {
        QByteArray s;
        if (o.k == Obj::K::Ref) object(o.ref, &s);
        return s;
    }

  private:
    struct Loaded {
        Obj obj;
        QByteArray stream;
    };

    void load(int n, Loaded& out) {
        const auto at = offsets_.find(n);
        if (at == offsets_.end()) return;
        Lexer l(d_, at->second);
        const Obj num = l.next(), gen = l.next(), kw = l.next();
        // The header "n g obj" must name the object that was asked for; otherwise the entry stays
        // Null.
        if (num.k != Obj::K::Number || int(num.num) != n || kw.s != "obj") return;
        (void)gen;
        out.obj = l.value();
        const qsizetype save = l.pos();
        if (Obj s = l.next(); s.k != Obj::K::Keyword || s.s != "stream") {
            l.seek(save);
            return;
        }
        // The data starts after one end-of-line: CR, LF or CRLF.
        qsizetype start = l.pos();
        if (start < d_.size() && d_[start] == '\r') ++start;
        if (start < d_.size() && d_[start] == '\n') ++start;
        qsizetype length = -1;
        if (const Obj* len = out.obj.get("Length")) {
            // Length may itself be a reference, which is resolved here through object().
            const Obj& v = resolve(*len);
            if (v.k == Obj::K::Number) length = qsizetype(v.num);
        }
        // A missing or overlong Length falls back to the position of "endstream", which includes
        // any line break before it. For example, "stream\nABC\nendstream" with no Length gives
        // "ABC\n".
        if (length < 0 || start + length > d_.size()) {
            const qsizetype end = d_.indexOf("endstream", start);
            if (end < 0) return;
            length = end - start;
        }
        QByteArray raw = d_.mid(start, length);
        // A one-element filter array is unwrapped. Unfiltered data is kept and FlateDecode is
        // inflated; any other filter, including a chain of two or more, leaves the stream empty.
        const Obj* filter = out.obj.get("Filter");
        if (filter && filter->k == Obj::K::Array && filter->items.size() == 1)
            filter = &filter->items[0];
        if (!filter)
            out.stream = raw;
        else if (filter->k == Obj::K::Name && filter->s == "FlateDecode")
            out.stream = inflated(raw);
        // other filters (images) hold no text
    }

    QByteArray d_;
    std::map<int, qsizetype> offsets_;
    std::map<int, Loaded> objects_;
    std::set<int> busy_;
    Obj trailer_;
};

// How a font's codes become characters: its ToUnicode map, else Latin-1.
struct Font {
    // Bytes per character code: 1 by default, 2 for Type0 fonts, or the length of the CMap's code
    // space.
    int bytes = 1;
    std::map<unsigned, QString> map;
    bool mapped = false;

    // Codes are read big-endian in steps of `bytes`, and an incomplete trailing code is dropped.
    // With a map, codes missing from it produce nothing; without one, each code becomes that
    // UTF-16 unit, so one-byte codes read as Latin-1.
    QString decode(const QByteArray& s) const {
        QString out;
        for (qsizetype i = 0; i + bytes <= s.size(); i += bytes) {
            unsigned code = 0;
            for (int b = 0; b < bytes; ++b) code = code * 256 + uchar(s[i + b]);
            if (mapped) {
                // The space glyph may be mapped to the tab that shares it.
                const auto m = map.find(code);
                if (m != map.end()) out += m->second == u"\t" ? QStringLiteral(" ") : m->second;
            } else {
                out += QChar(char16_t(code));
            }
        }
        return out;
    }
};

// Big-endian value of the bytes: the two bytes 0x01 0x02 give 258.
unsigned codeOf(const QByteArray& s) {
    unsigned v = 0;
    for (char c : s) v = v * 256 + uchar(c);
    return v;
}

// Big-endian UTF-16 pairs, with an odd last byte ignored. Surrogate pairs pass through as their
// two units.
QString utf16(const QByteArray& s) {
    QString out;
    for (qsizetype i = 0; i + 1 < s.size(); i += 2)
        out += QChar(char16_t(uchar(s[i]) * 256 + uchar(s[i + 1])));
    return out;
}

void readCMap(const QByteArray& cmap, Font& f) {
    Lexer l(cmap);
    // Set before any entry is parsed, so a map with no usable entries decodes every code to
    // nothing.
    f.mapped = true;
    while (!l.atEnd()) {
        const Obj o = l.next();
        if (o.k != Obj::K::Keyword) continue;
        if (o.s == "begincodespacerange") {
            const Obj lo = l.next();
            // Only the low bound of the first range is read; its byte length sets the code width,
            // overriding the Type0 default.
            if (lo.k == Obj::K::String && !lo.s.isEmpty()) f.bytes = int(lo.s.size());
        } else if (o.s == "beginbfchar") {
            // Pairs are read until a non-string token, which is the closing "endbfchar".
            for (;;) {
                const Obj src = l.next();
                if (src.k != Obj::K::String) break;
                const Obj dst = l.next();
                f.map[codeOf(src.s)] = utf16(dst.s);
            }
        } else if (o.s == "beginbfrange") {
            for (;;) {
                const Obj lo = l.next();
                if (lo.k != Obj::K::String) break;
                const Obj hi = l.next(), dst = l.value();
                const unsigned a = codeOf(lo.s), b = codeOf(hi.s);
                // With a string target, the last unit rises with the code: <20> <22> <0041> maps
                // 0x20, 0x21 and 0x22 to 0x41, 0x42 and 0x43. An array target gives one entry per
                // code. A range with hi below lo maps nothing, and any range is capped at 65536
                // codes.
                for (unsigned c = a; c <= b && c - a < 65536; ++c) {
                    if (dst.k == Obj::K::Array) {
                        if (c - a < dst.items.size()) f.map[c] = utf16(dst.items[c - a].s);
                    } else {
                        QString t = utf16(dst.s);
                        if (!t.isEmpty())
                            t[t.size() - 1] = QChar(char16_t(t.back().unicode() + (c - a)));
                        f.map[c] = t;
                    }
                }
            }
        }
    }
}

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // this, then m
    Matrix then(const Matrix& m) const {
        return {a * m.a + b * m.c, a * m.b + b * m.d,       c * m.a + d * m.c,
                c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
    }
};

// A position in default user space, where y grows upward; layOut therefore sorts larger y first.
struct Run {
    double x, y;
    QString text;
};

// The texts a page's content draws, each at the place of its first character.
class ContentReader {
  public:
    // `fonts` is held by reference and must outlive the reader.
    ContentReader(PdfFile& pdf, const Obj& fonts) : pdf_(pdf), fonts_(fonts) {}

    // Operands pile up until a keyword arrives. That keyword is applied as an operator to them and
    // the pile is cleared, so unknown operators just discard their operands.
    void read(const QByteArray& content) {
        Lexer l(content);
        std::vector<Obj> ops;
        while (!l.atEnd()) {
            Obj o = l.value();
            if (o.k != Obj::K::Keyword) {
                ops.push_back(std::move(o));
                continue;
            }
            op(o.s, ops, l, content);
            ops.clear();
        }
    }
    std::vector<Run>& runs() { return runs_; }

  private:
    static double n(const std::vector<Obj>& ops, size_t i) {
        return i < ops.size() && ops[i].k == Obj::K::Number ? ops[i].num : 0;
    }
    static Matrix matrixOf(const std::vector<Obj>& ops) {
        return {n(ops, 0), n(ops, 1), n(ops, 2), n(ops, 3), n(ops, 4), n(ops, 5)};
    }

    void op(const QByteArray& name, const std::vector<Obj>& ops, Lexer& l,
            const QByteArray& content) {
        if (name == "q") {
            // Only the CTM is saved and restored; an unmatched Q is ignored.
            stack_.push_back(ctm_);
        } else if (name == "Q") {
            if (!stack_.empty()) {
                ctm_ = stack_.back();
                stack_.pop_back();
            }
        } else if (name == "cm" && ops.size() == 6) {
            ctm_ = matrixOf(ops).then(ctm_);
        } else if (name == "BT") {
            // Resetting `open_` at BT and ET keeps separate text objects from merging into one
            // run.
            tm_ = tlm_ = Matrix{};
            open_ = false;
        } else if (name == "ET") {
            open_ = false;
        } else if (name == "Tf" && ops.size() == 2 && ops[0].k == Obj::K::Name) {
            // The size operand is ignored; only the font's decoding matters here.
            font_ = &fontNamed(ops[0].s);
        } else if (name == "Tm" && ops.size() == 6) {
            tm_ = tlm_ = matrixOf(ops);
        } else if ((name == "Td" || name == "TD") && ops.size() == 2) {
            // TD also sets the leading to −ty, so "0 -12 TD" makes a later T* move down 12.
            if (name == "TD") leading_ = -n(ops, 1);
            tm_ = tlm_ = Matrix{1, 0, 0, 1, n(ops, 0), n(ops, 1)}.then(tlm_);
        } else if (name == "TL" && ops.size() == 1) {
            leading_ = n(ops, 0);
        } else if (name == "T*") {
            tm_ = tlm_ = Matrix{1, 0, 0, 1, 0, -leading_}.then(tlm_);
        } else if (name == "Tj" && !ops.empty()) {
            show(ops.back().s);
        } else if ((name == "'" || name == "\"") && !ops.empty()) {
            // For ", the operands are word spacing, character spacing and the string; only the
            // last one, the string, is shown.
            tm_ = tlm_ = Matrix{1, 0, 0, 1, 0, -leading_}.then(tlm_);
            show(ops.back().s);
        } else if (name == "TJ" && !ops.empty()) {
            // Kerning numbers are dropped and the strings concatenated, so no space is inserted
            // even for wide gaps.
            QByteArray all;
            for (const Obj& part : ops.back().items)
                if (part.k == Obj::K::String) all += part.s;
            show(all);
        } else if (name == "BI") {
            // An inline image: its data ends at "EI".
            const qsizetype end = content.indexOf("EI", l.pos());
            // Skipping to "EI" keeps image bytes out of the lexer; without an "EI" the rest of the
            // content is skipped.
            l.seek(end < 0 ? content.size() : end + 2);
        }
    }

    // Fonts are cached per resource name, and the returned reference stays valid as the map grows.
    // An unknown name gives a one-byte, unmapped font.
    const Font& fontNamed(const QByteArray& name) {
        auto f = fonts_by_name_.find(name);
        if (f != fonts_by_name_.end()) return f->second;
        Font font;
        const Obj* ref = fonts_.get(name.constData());
        const Obj& dict = ref ? pdf_.resolve(*ref) : Obj{};
        if (const Obj* sub = dict.get("Subtype"); sub && sub->s == "Type0") font.bytes = 2;
        if (const Obj* map = dict.get("ToUnicode")) readCMap(pdf_.streamOf(*map), font);
        return fonts_by_name_.emplace(name, std::move(font)).first->second;
    }

    void show(const QByteArray& s) {
        // Used when no Tf has selected a font yet.
        static const Font latin;
        const QString text = (font_ ? *font_ : latin).decode(s);
        if (text.isEmpty()) return;
        // at.e and at.f are the device-space origin of the string.
        const Matrix at = tm_.then(ctm_);
        // A glyph placed after the previous one on its line continues the text.
        if (open_ && !runs_.empty() && std::abs(runs_.back().y - at.f) < 0.5 && at.e >= lastX_) {
            runs_.back().text += text;
        } else {
            runs_.push_back({at.e, at.f, text});
            open_ = true;
        }
        lastX_ = at.e;
    }

    PdfFile& pdf_;
    const Obj& fonts_;
    std::map<QByteArray, Font> fonts_by_name_;
    const Font* font_ = nullptr;
    Matrix ctm_, tm_, tlm_;
    std::vector<Matrix> stack_;
    std::vector<Run> runs_;
    double leading_ = 0;
    bool open_ = false;
    double lastX_ = 0;
};

// Lines from the top; texts on the same baseline (within a few points, as fonts
// of different sizes share a row) make one line, each at its column.
QString layOut(std::vector<Run> runs) {
    // A column is round((x − 18) / 6): x=90 gives column 12, and x below 18 clamps to 0.
    constexpr double kMargin = 18, kCell = 6, kSameRow = 4;
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Run& a, const Run& b) { return a.y > b.y; });
    QStringList lines;
    for (size_t i = 0; i < runs.size();) {
        size_t j = i;
        while (j < runs.size() && runs[i].y - runs[j].y < kSameRow) ++j;
        std::vector<std::pair<int, QString>> row;
        for (size_t k = i; k < j; ++k)
            row.push_back(
                {std::max(0, int(std::lround((runs[k].x - kMargin) / kCell))), runs[k].text});
        std::stable_sort(row.begin(), row.end(),
                         [](auto& a, auto& b) { return a.first < b.first; });
        QString line;
        for (const auto& [col, text] : row) {
            // Same joining as the page model's plain text: pad out to the column, or add a single
            // space where texts collide.
            if (line.size() < col)
                line += QString(col - line.size(), u' ');
            else if (!line.isEmpty() && !line.endsWith(u' ') && !text.startsWith(u' '))
                line += u' ';
            line += text;
        }
        while (line.endsWith(u' ')) line.chop(1);
        lines << line;
        i = j;
    }
    return lines.join(u'\n');
}

// Depth-first over Kids. Resources are inherited from the nearest node that defines them, and the
// depth cap of 32 stops a cyclic tree. A node typed Page is a leaf, and its pointer into the
// object cache stays valid.
void collectPages(PdfFile& pdf, const Obj& node, const Obj* resources,
                  std::vector<std::pair<const Obj*, const Obj*>>& pages, int depth) {
    if (depth > 32) return;
    if (const Obj* r = node.get("Resources")) resources = &pdf.resolve(*r);
    const Obj* type = node.get("Type");
    if (type && type->s == "Page") {
        pages.push_back({&node, resources});
        return;
    }
    if (const Obj* kids = node.get("Kids"))
        for (const Obj& kid : pdf.resolve(*kids).items)
            collectPages(pdf, pdf.resolve(kid), resources, pages, depth + 1);
}

}  // namespace

std::optional<QString> readPdfText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    PdfFile pdf(f.readAll());
    if (!pdf.readXref()) return std::nullopt;
    const Obj* root = pdf.trailer().get("Root");
    if (!root) return std::nullopt;
    const Obj* tree = pdf.resolve(*root).get("Pages");
    if (!tree) return std::nullopt;
    std::vector<std::pair<const Obj*, const Obj*>> pages;
    collectPages(pdf, pdf.resolve(*tree), nullptr, pages, 0);
    QStringList texts;
    bool anyText = false;
    // Static, so a reader built without a Font dictionary still holds a reference that outlives
    // it.
    static const Obj noFonts;
    for (const auto& [page, resources] : pages) {
        const Obj* fonts = resources ? resources->get("Font") : nullptr;
        ContentReader reader(pdf, fonts ? pdf.resolve(*fonts) : noFonts);
        if (const Obj* contents = page->get("Contents")) {
            const Obj& c = *contents;
            if (c.k == Obj::K::Array) {
                QByteArray all;
                // A newline between parts keeps the last token of one stream from fusing with the
                // first token of the next.
                for (const Obj& part : c.items) all += pdf.streamOf(part) + '\n';
                reader.read(all);
            } else {
                reader.read(pdf.streamOf(c));
            }
        }
        // A page without runs still adds an empty entry, so the form feeds match the page count;
        // nullopt comes only when no page had any text.
        anyText = anyText || !reader.runs().empty();
        texts << layOut(std::move(reader.runs()));
    }
    if (!anyText) return std::nullopt;
    return texts.join(u'\f');
}

}  // namespace kovario
