// A small program that takes part in the single instance and ends on
// termination signals the way Tavelo does, for tests with real processes.
//   tavelo_instance_probe <socket>
// Prints "first", "second" or "alone: <why>"; a first instance then prints
// "activated" when another start asks it forward (followed by a space and the
// activation token that start had in XDG_ACTIVATION_TOKEN), and "terminated <n>" on a
// termination signal, and ends with exit code 0 either way.

#include "desktop/SingleInstance.h"
#include "desktop/TerminationSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tavelo_instance_probe <socket>\n");
        return 2;
    }
    tavelo::TerminationSignals termination;
    tavelo::SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    instance.setActivationToken(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"));
    switch (instance.claim()) {
    case tavelo::SingleInstance::Role::Second:
        std::printf("second\n");
        return 0;
    case tavelo::SingleInstance::Role::Alone:
        std::printf("alone: %s\n", qPrintable(instance.errorText()));
        return 2;
    case tavelo::SingleInstance::Role::First:
        break;
    }
    std::printf("first\n");
    std::fflush(stdout);
    QObject::connect(&instance, &tavelo::SingleInstance::activationRequested, &app, [](const QString& token) {
        std::printf("activated%s%s\n", token.isEmpty() ? "" : " ", qPrintable(token));
        std::fflush(stdout);
    });
    QObject::connect(&termination, &tavelo::TerminationSignals::terminationRequested, &app, [](int number) {
        std::printf("terminated %d\n", number);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(1); }); // never left running
    return QCoreApplication::exec();
}
