/*
 * state is built from appDir, and endProgram ends the Qt event loop with code 0.
 */
#include "core/App.h"

#include "ledger/mainform.h"

#include <QApplication>

App::App(const QString& appDir)
    : state(appDir)
    , endProgram([] { QCoreApplication::exit(0); })
{
}

App::~App() = default;
