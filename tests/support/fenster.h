// Test support for the radar window in the test's own process: the
// application object (offscreen), and key and mouse presses sent to a widget.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

// The one application object of the test program, created on first use.
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "vandor-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = nullptr;
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QApplication(argc, argv);
    }
    return *app;
}

inline void Taste(QWidget& w, int key, const QString& text) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&w, &e);
}

inline void Maus(QWidget& w, Qt::MouseButton b) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), b, b, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}
