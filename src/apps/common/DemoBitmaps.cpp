/*
 * Generates small uncompressed 24-bit BMP pictures from painter functions that give a colour for
 * each pixel, and writes the missing ones into the installation's BMP folder. bmp lays out the
 * headers and pixel rows, banner and keyboard supply the pixels, and writeDemoBitmaps picks the
 * names and sizes and skips files already present.
 */
#include "DemoBitmaps.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace kovario {

namespace {

struct Rgb {
    unsigned char r, g, b;
};
using Painter = std::function<Rgb(int x, int y)>;

// Appends v least significant byte first: 54 with 4 bytes gives the bytes 54, 0, 0, 0.
void putLe(QByteArray& out, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

// An uncompressed 24-bit BMP: file header, BITMAPINFOHEADER, rows bottom-up
// padded to four bytes.
QByteArray bmp(int width, int height, const Painter& paint) {
    // Each row is padded up to a multiple of four bytes: width 5 needs 15 bytes and rounds to 16,
    // while widths 24, 300 and 400 need no padding.
    const int rowBytes = (width * 3 + 3) & ~3;
    const quint32 pixels = quint32(rowBytes * height);
    QByteArray out;
    out.append("BM");
    // File size and pixel offset count 54 header bytes: 14 of file header plus 40 of
    // BITMAPINFOHEADER.
    putLe(out, 54 + pixels, 4);
    putLe(out, 0, 4);
    putLe(out, 54, 4);
    putLe(out, 40, 4);
    putLe(out, quint32(width), 4);
    putLe(out, quint32(height), 4);
    putLe(out, 1, 2);
    putLe(out, 24, 2);
    putLe(out, 0, 4);
    putLe(out, pixels, 4);
    putLe(out, 2835, 4);  // 72 dpi
    putLe(out, 2835, 4);
    putLe(out, 0, 4);
    putLe(out, 0, 4);
    // A positive height means rows are stored bottom-up, so the last row is written first; each
    // pixel goes out as blue, green, red.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = paint(x, y);
            out.append(char(c.b)).append(char(c.g)).append(char(c.r));
        }
        out.append(QByteArray(rowBytes - width * 3, '\0'));
    }
    return out;
}

unsigned char mix(int a, int b, int num, int den) {
    // Integer interpolation from a towards b: mix(20, 90, 50, 100) is 20 + 70*50/100 = 55.
    return static_cast<unsigned char>(a + (b - a) * num / den);
}

// A vertical gradient with a band across the middle.
Painter banner(Rgb top, Rgb bottom, Rgb band) {
    return [=](int, int y) -> Rgb {
        // The pattern repeats every 100 rows; rows 44 to 55 of each hundred take the band colour.
        if (y % 100 >= 44 && y % 100 < 56) return band;
        return {mix(top.r, bottom.r, y % 100, 100), mix(top.g, bottom.g, y % 100, 100),
                mix(top.b, bottom.b, y % 100, 100)};
    };
}

// The keyboard: rows of small keys.
Rgb keyboard(int x, int y) {
    if (x == 0 || y == 0 || x == 23 || y == 23) return {64, 64, 64};
    // Keys are 4x4 blocks with 1-pixel gaps: columns 3-6, 8-11, 13-16 and 18-20, rows 5-8, 10-13
    // and 15-18.
    const bool key = y >= 5 && y < 19 && (x - 3) % 5 < 4 && (y - 5) % 5 < 4 && x >= 3 && x < 21;
    return key ? Rgb{40, 40, 40} : Rgb{236, 236, 236};
}

}  // namespace

int writeDemoBitmaps(const QString& home) {
    const QDir dir(QDir(home).filePath(QStringLiteral("BMP")));
    QDir().mkpath(dir.path());
    struct Picture {
        const char* name;
        int width, height;
        Painter paint;
    };
    const Picture pictures[] = {
        {"LOGO32.BMP", 400, 200, banner({20, 60, 120}, {90, 160, 210}, {240, 200, 80})},
        {"ART1.BMP", 300, 100, banner({30, 110, 90}, {150, 210, 180}, {250, 250, 250})},
        {"ADS2.BMP", 300, 40, banner({60, 60, 60}, {160, 160, 160}, {200, 80, 60})},
        {"KEYBOARD.BMP", 24, 24, keyboard},
    };
    int written = 0;
    for (const Picture& p : pictures) {
        const QString file = dir.filePath(QString::fromLatin1(p.name));
        // Existing files are kept and files that cannot be opened are skipped; neither counts as
        // written.
        if (QFile::exists(file)) continue;
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) continue;
        f.write(bmp(p.width, p.height, p.paint));
        ++written;
    }
    return written;
}

}  // namespace kovario
