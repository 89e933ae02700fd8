// The main() of a test or benchmark that needs our own application object
// rather than QTest's plain QApplication: its notify() hands an error that a
// handler lets escape to the error box, its title and fonts are the programs'.
// A test class may set things up before the application exists in a static
// initMain(), as with QTEST_MAIN.
#pragma once

#include "Application.h"

#include <QTest>

namespace testing {

template<typename TestObject>
void callInitMain()
{
    if constexpr (requires { TestObject::initMain(); })
        TestObject::initMain();
}

} // namespace testing

#define APPLICATION_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        testing::callInitMain<TestObject>();                                                       \
        platform::Application app(argc, argv);                                                     \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
