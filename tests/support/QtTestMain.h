#pragma once

// The main of a Qt Test program of which some functions run as ctest entries
// of their own (tavelo_add_qtest_function in tests/CMakeLists.txt), so that a
// function that skips shows as skipped: the functions named in
// TAVELO_QTEST_LEAVE_OUT (comma-separated) are left out of a run without
// function arguments. With function arguments, or without the variable, the
// program runs as QTEST_MAIN's would.

#include <QByteArray>
#include <QMetaMethod>
#include <QStringList>
#include <QTest>

namespace tavelo::test {

inline int runQtTest(QObject& test, int argc, char** argv) {
    const QByteArray leaveOut = qgetenv("TAVELO_QTEST_LEAVE_OUT");
    if (leaveOut.isEmpty() || argc > 1)
        return QTest::qExec(&test, argc, argv);
    const QList<QByteArray> left = leaveOut.split(',');
    // Qt Test's own functions run anyway; data functions run with theirs.
    const QList<QByteArray> frame = {"initTestCase", "initTestCase_data", "cleanupTestCase", "init", "cleanup"};
    QStringList args{QString::fromLocal8Bit(argv[0])};
    const QMetaObject* meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QByteArray name = method.name();
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private ||
            method.parameterCount() != 0 || name.endsWith("_data") || frame.contains(name) || left.contains(name))
            continue;
        args << QString::fromLatin1(name);
    }
    return QTest::qExec(&test, args);
}

} // namespace tavelo::test

// QTEST_MAIN and QTEST_GUILESS_MAIN with the functions of
// TAVELO_QTEST_LEAVE_OUT left out.
#define TAVELO_QTEST_MAIN_WRAPPER(TestObject, ...)                                                                     \
    int main(int argc, char* argv[]) {                                                                                 \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        __VA_ARGS__                                                                                                    \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return tavelo::test::runQtTest(tc, argc, argv);                                                                \
    }
#define TAVELO_QTEST_MAIN(TestObject) TAVELO_QTEST_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define TAVELO_QTEST_GUILESS_MAIN(TestObject) TAVELO_QTEST_MAIN_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
