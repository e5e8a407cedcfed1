/*
 * Gathers the registered test classes in one list and either prints their test functions or runs
 * them, all or just one. Registration happens during static initialisation, so the list is filled
 * before main reads it. Each class is made through its factory right before use and destroyed
 * after it. The exit status is 0 only when no run reported a failure, and 2 when the function
 * asked for belongs to no registered class.
 */
#include "qt_test_main.h"

#include <QApplication>
#include <QDir>
#include <QMetaMethod>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <string>

namespace editor_tests {

// A static inside the function is built on first call, so registrations from other source files
// work in whatever order their static objects are initialised.
std::vector<QtTestClass>& QtTestClasses() {
  static std::vector<QtTestClass> classes;
  return classes;
}

}  // namespace editor_tests

namespace {

bool IsFixtureSlot(const QByteArray& name) {
  return name == "initTestCase" || name == "cleanupTestCase" || name == "init" || name == "cleanup" ||
         name.endsWith("_data");
}

void ListFunctions() {
  for (const auto& c : editor_tests::QtTestClasses()) {
    const std::unique_ptr<QObject> test = c.make();
    const QMetaObject* meta = test->metaObject();
    // Starting at methodOffset leaves out the slots inherited from QObject.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
      const QMetaMethod m = meta->method(i);
      if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Private || m.parameterCount() != 0) continue;
      // Fixtures, and the helpers other tests start in a process of their own.
      if (IsFixtureSlot(m.name()) || m.name().startsWith("child_")) continue;
      std::printf("%s::%s\n", c.name, m.name().constData());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    // Listing needs no display: the classes are only made, not run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ListFunctions();
    return 0;
  }
  QApplication app(argc, argv);
  // No texture pack of the working folder may stand in for a level's own.
  QTemporaryDir work;
  QDir::setCurrent(work.path());
  std::string only;
  if (argc == 2 && std::strstr(argv[1], "::")) only = argv[1];
  int status = 0;
  bool found = only.empty();
  for (const auto& c : editor_tests::QtTestClasses()) {
    const std::unique_ptr<QObject> test = c.make();
    if (only.empty()) {
      status |= QTest::qExec(test.get(), argc, argv);
      continue;
    }
    // The "::" is part of the prefix, so a class whose name merely begins with another's is not
    // taken for it.
    const std::string prefix = std::string(c.name) + "::";
    if (only.rfind(prefix, 0) != 0) continue;
    found = true;
    // QtTest knows functions by their bare name: "A::b" is passed on as "b".
    QStringList args{QString::fromLocal8Bit(argv[0]), QString::fromStdString(only.substr(prefix.size()))};
    status |= QTest::qExec(test.get(), args);
  }
  if (!found) {
    std::fprintf(stderr, "no test %s\n", only.c_str());
    return 2;
  }
  return status;
}
