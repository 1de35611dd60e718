/*
 * Writes to standard error and always keeps waiting; a repeated alert text prints once per wait,
 * because waitEnded forgets it.
 */
#include "UiPort.h"

#include <cstdio>

namespace kovario {

bool StderrUiPort::waitAlert(const QString& title, const QString& text) {
    if (text != lastAlert_) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        lastAlert_ = text;
    }
    return true;
}

void StderrUiPort::waitEnded() { lastAlert_.clear(); }

void StderrUiPort::message(const QString& title, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
}

}  // namespace kovario
