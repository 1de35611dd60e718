/*
 * Passes exceptions thrown while Qt delivers an event to the unexpected-error handler, so they do
 * not end the program unreported, and switches the application to Spanish (Spain).
 */
#include "Application.h"

#include "FrontEnd.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>

namespace kovario {

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        const auto& handler = UiGlobals::get().unexpectedError;
        const QString where = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString();
        // Quits with return code 1 when no handler is set or it returns false; otherwise the event
        // counts as unhandled.
        if (!handler || !handler(QString::fromLocal8Bit(e.what()), where)) exit(1);
        return false;
    }
}

void installSpanish(QApplication& app) {
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    QLocale::setDefault(spanish);
    auto* qt = new QTranslator(&app);
    // The translator is parented to app, but it is deleted when loading fails rather than kept
    // unused.
    if (qt->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
    else
        delete qt;
}

}  // namespace kovario
