// A clerk in a process of its own, for the tests of several clerks on one
// account: logs into the account, begins a task and says so on its output,
// then holds it until its input ends (or it is killed).
//   test_clerk_process <connection text> <user> <task code>
// Prints "held <session id>" or "refused <message>", one line.

#include "host/services/account/login.h"
#include "hostapi/login.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <connection text> <user> <task code>\n", argv[0]);
    return 2;
  }
  QString error;
  auto login = host::Login::logIn(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), QString(),
                                  QStringLiteral("2024-05-20"), QStringLiteral("en-us"), &error);
  if (!login) {
    std::printf("refused %s\n", error.toUtf8().constData());
    return 1;
  }
  if (login->TaskExec(QString::fromLocal8Bit(argv[3]), hostapi::TaskBegin))
    std::printf("held %d\n", login->sessionId());
  else
    std::printf("refused %s\n", login->ShareString().toUtf8().constData());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
