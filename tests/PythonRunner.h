// Runs Python scripts of the tests (readers we did not write: openpyxl, the
// csv and zip modules) in one interpreter (Debian's /usr/bin/python3) that
// lives as long as the test program: each script runs as "python3 -c Script
// Args..." would, with its own globals, sys.argv, standard output and error,
// but the modules imported once (openpyxl alone takes a fifth of a second to
// import, and the tests ask it hundreds of times).
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

struct TPythonRun {
  bool Finished = false;  // false: it did not end in time, or the interpreter died
  int ExitCode = -1;
  QByteArray Out, Err;
};

namespace PythonRunnerDetail {

// Reads one request a line ({"script": ..., "args": [...]}) and answers
// "<exit code> <bytes of output> <bytes of errors>\n" and those bytes.
inline const char* const Server = R"PY(
import io, json, sys, traceback
requests, answers = sys.stdin.buffer, sys.stdout.buffer
while True:
    line = requests.readline()
    if not line:
        break
    req = json.loads(line)
    out, err = io.BytesIO(), io.StringIO()
    text = io.TextIOWrapper(out, encoding="utf-8", newline="")
    saved = sys.stdout, sys.stderr, sys.argv
    sys.stdout, sys.stderr, sys.argv = text, err, ["-c"] + req["args"]
    code = 0
    try:
        exec(compile(req["script"], "<string>", "exec"), {"__name__": "__main__", "__builtins__": __builtins__})
    except SystemExit as e:
        code = e.code if isinstance(e.code, int) else 0 if e.code is None else 1
        if not isinstance(e.code, int) and e.code is not None:
            print(e.code, file=err)
    except BaseException:
        traceback.print_exc(file=err)
        code = 1
    try:
        text.flush()
    except Exception:
        pass
    sys.stdout, sys.stderr, sys.argv = saved
    data, errors = out.getvalue(), err.getvalue().encode("utf-8", "replace")
    text.detach()
    answers.write(b"%d %d %d\n" % (code, len(data), len(errors)))
    answers.write(data)
    answers.write(errors)
    answers.flush()
)PY";

// The interpreter, started when first asked (kept until the program ends:
// it ends itself when its input closes).
inline QProcess*& Interpreter() {
  static QProcess* P = nullptr;
  return P;
}

inline bool WaitFor(QProcess* P, qint64 Bytes, const QElapsedTimer& Clock, int TimeoutMs) {
  while (P->bytesAvailable() < Bytes) {
    const qint64 Left = TimeoutMs - Clock.elapsed();
    if (Left <= 0 || !P->waitForReadyRead(int(Left))) return false;
  }
  return true;
}

}  // namespace PythonRunnerDetail

inline TPythonRun RunPython(const QString& Script, const QStringList& Args = {}, int TimeoutMs = 180000) {
  using namespace PythonRunnerDetail;
  QProcess*& P = Interpreter();
  if (P && P->state() != QProcess::Running) {
    delete P;
    P = nullptr;
  }
  if (!P) {
    P = new QProcess;
    P->start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(Server)});
    if (!P->waitForStarted(30000)) {
      TPythonRun R;
      R.Err = "/usr/bin/python3 does not start: " + P->errorString().toUtf8();
      delete P;
      P = nullptr;
      return R;
    }
  }
  QJsonObject Request;
  Request[QStringLiteral("script")] = Script;
  Request[QStringLiteral("args")] = QJsonArray::fromStringList(Args);
  P->write(QJsonDocument(Request).toJson(QJsonDocument::Compact) + '\n');
  QElapsedTimer Clock;
  Clock.start();
  TPythonRun R;
  auto GiveUp = [&] {
    R.Err = "the script did not end within " + QByteArray::number(TimeoutMs) + " ms, or Python ended: " +
            P->readAllStandardError();
    P->kill();
    P->waitForFinished(5000);
    delete P;
    P = nullptr;
    return R;
  };
  while (!P->canReadLine())
    if (!WaitFor(P, P->bytesAvailable() + 1, Clock, TimeoutMs)) return GiveUp();
  const QList<QByteArray> Head = P->readLine().trimmed().split(' ');
  if (Head.size() != 3) return GiveUp();
  const qint64 OutBytes = Head[1].toLongLong(), ErrBytes = Head[2].toLongLong();
  if (!WaitFor(P, OutBytes + ErrBytes, Clock, TimeoutMs)) return GiveUp();
  R.Finished = true;
  R.ExitCode = Head[0].toInt();
  R.Out = P->read(OutBytes);
  R.Err = P->read(ErrBytes);
  return R;
}
