/*
 * Serializes every draw and reseed through one mutex around one shared 64-bit Mersenne Twister.
 * Both are function statics made on first use.
 */
#include "foundation/runtime/random_source.h"

#include <chrono>
#include <mutex>
#include <random>

namespace {
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
std::mt19937_64& Engine() {
    // Seeded from the monotonic clock at first use; Randomize reseeds it from the wall clock.
    static std::mt19937_64 engine(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    return engine;
}
}  // namespace

int Random(int Range) {
    // Returns before taking the lock, so a non-positive range never touches the engine.
    if (Range <= 0) return 0;
    std::lock_guard<std::mutex> g(Lock());
    return int(std::uniform_int_distribution<int>(0, Range - 1)(Engine()));
}

double RandomFloat() {
    std::lock_guard<std::mutex> g(Lock());
    return std::uniform_real_distribution<double>(0.0, 1.0)(Engine());
}

void Randomize() {
    std::lock_guard<std::mutex> g(Lock());
    Engine().seed(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
}

void SetRandomSeed(uint64_t Seed) {
    std::lock_guard<std::mutex> g(Lock());
    Engine().seed(Seed);
}
