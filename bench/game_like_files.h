// The files of a game-like install: 5,000 files of log-uniform sizes (256
// bytes to 1 MiB, scaled to a chosen total), of three kinds (random bytes,
// text-like, half of each), which pack to about 44 % as the game's archive
// does. The same seed always gives the same files. Shared by the extraction
// benchmark (which writes them into a zip) and the install benchmark (which
// writes them into a game folder for zn-publish).
#pragma once
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace game_like {

constexpr int kFileCount = 5000;
constexpr double kReferenceUnpackedBytes = 590e6;

// 0: random bytes (zip tools store them), 1: text-like, 2: half of each.
// Of every ten files two are random, five text-like and three half of each.
inline int KindOf(int index) {
  const int tenth = index % 10;
  return tenth < 2 ? 0 : tenth < 7 ? 1 : 2;
}

inline std::string MakeContent(std::mt19937_64& random, size_t size, int kind) {
  static const char* const kWords[] = {"zarnoth", "level", "texture", "monster", "quest",
                                       "shader", "player", "dungeon", "sword", "map",
                                       "0.125", "true", "\n", "=", "[section]", "    "};
  std::string data;
  data.reserve(size + 16);
  while (data.size() < size) {
    const bool randomBlock = kind == 0 || (kind == 2 && (data.size() / 4096) % 2 == 0);
    if (randomBlock) {
      const uint64_t value = random();
      data.append(reinterpret_cast<const char*>(&value), 8);
    } else {
      data += kWords[random() % 16];
      data += ' ';
    }
  }
  data.resize(size);
  return data;
}

// Calls `take(name, kind, bytes)` for each file in order; the first is the
// game's program "zn.exe", the others lie under zn_Data/. `totalBytes` scales
// the sizes.
inline void ForEachFile(double totalBytes, uint64_t seed,
                        const std::function<void(const std::string&, int, const std::string&)>& take) {
  std::mt19937_64 random(seed);
  std::vector<double> sizes(kFileCount);
  std::uniform_real_distribution<double> exponent(8, 20);
  double estimated = 0;
  for (int i = 0; i < kFileCount; ++i) {
    sizes[i] = std::pow(2.0, exponent(random));
    estimated += sizes[i];
  }
  const double scale = totalBytes / estimated;
  for (int i = 0; i < kFileCount; ++i) {
    const int kind = KindOf(i);
    const std::string data = MakeContent(random, static_cast<size_t>(sizes[i] * scale), kind);
    const std::string name = i == 0 ? std::string("zn.exe")
                                    : "zn_Data/pack" + std::to_string(i % 40) + "/file" + std::to_string(i) +
                                          (kind == 0 ? ".bin" : ".txt");
    take(name, kind, data);
  }
}

}  // namespace game_like
