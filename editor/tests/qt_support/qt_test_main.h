// One main for the editor's Qt test programs: every test class registers
// itself with MUROK_QT_TEST, and the program runs them all, lists their
// functions (--list, one "Class::function" a line, for CTest), or runs one
// function alone (Class::function), so that CTest has an entry for each.
#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace editor_tests {

struct QtTestClass {
  const char* name;
  std::function<std::unique_ptr<QObject>()> make;
};
std::vector<QtTestClass>& QtTestClasses();

struct RegisterQtTest {
  RegisterQtTest(const char* name, std::function<std::unique_ptr<QObject>()> make) {
    QtTestClasses().push_back({name, std::move(make)});
  }
};

}  // namespace editor_tests

#define MUROK_QT_TEST(Class)                                         \
  static const editor_tests::RegisterQtTest kRegister##Class(#Class, \
      [] { return std::unique_ptr<QObject>(new Class); })
