// Random-input runs of the parsers: a fixed seed and a short run in CI.
//   POLY_RANDOM_ITERATIONS=N   runs N inputs per test instead of the default
//   POLY_RANDOM_SEED=S         starts from another seed
//   POLY_RANDOM_DUMP=FILE      writes each input to FILE before it is tried, so
//                              the last one is at hand after a crash or a hang
//                              (slow: for running again the seed that failed)
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <random>

namespace randominput {

inline int Iterations(int Default) {
  bool Ok = false;
  const int N = qEnvironmentVariableIntValue("POLY_RANDOM_ITERATIONS", &Ok);
  return Ok && N > 0 ? N : Default;
}

inline unsigned Seed(unsigned Default) {
  bool Ok = false;
  const int S = qEnvironmentVariableIntValue("POLY_RANDOM_SEED", &Ok);
  return Ok ? unsigned(S) : Default;
}

inline void Dump(const QByteArray& Input) {
  const QString Path = qEnvironmentVariable("POLY_RANDOM_DUMP");
  if (Path.isEmpty()) return;
  QFile F(Path);
  if (F.open(QIODevice::WriteOnly | QIODevice::Truncate)) F.write(Input);
}

// A random number in 0 .. N-1.
inline int Below(std::mt19937& Rng, int N) { return N <= 1 ? 0 : int(Rng() % unsigned(N)); }

// Seed with a few random changes: bytes flipped, set to edge values, inserted,
// removed, copied from elsewhere in the data, or the data cut short.
inline QByteArray Mutate(std::mt19937& Rng, QByteArray Data) {
  static const char Edge[] = {0, 1, 2, 0x7F, char(0x80), char(0xFF), char(0xFE), '\'', '#', '(', ')', '\n', '='};
  const int Changes = 1 + Below(Rng, 8);
  for (int C = 0; C < Changes; ++C) {
    const int Size = int(Data.size());
    const int At = Below(Rng, Size + 1);
    switch (Below(Rng, 7)) {
      case 0:
        if (At < Size) Data[At] = char(Data[At] ^ char(1 << Below(Rng, 8)));
        break;
      case 1:
        if (At < Size) Data[At] = Edge[Below(Rng, int(sizeof Edge))];
        break;
      case 2:
        Data.insert(At, char(Rng()));
        break;
      case 3:
        Data.remove(At, 1 + Below(Rng, 16));
        break;
      case 4: {
        // A chunk of the data repeated elsewhere (runs, lines, nested blocks).
        const int From = Below(Rng, Size + 1);
        const QByteArray Chunk = Data.mid(From, 1 + Below(Rng, 64));
        for (int R = Below(Rng, 4); R >= 0; --R) Data.insert(At, Chunk);
        break;
      }
      case 5:
        if (Below(Rng, 4) == 0) Data.truncate(At);
        break;
      default:
        if (At + 1 < Size) Data[At] = char(Rng());
        break;
    }
  }
  return Data;
}

}  // namespace randominput
