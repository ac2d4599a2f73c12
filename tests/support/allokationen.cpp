#include "support/allokationen.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allokationen{0};

void* Holen(std::size_t n) noexcept {
    allokationen.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n == 0 ? 1 : n);
}

void* HolenOderWerfen(std::size_t n) {
    if (void* z = Holen(n)) return z;
    throw std::bad_alloc();
}
}  // namespace

long AllokationenBisher() { return allokationen.load(std::memory_order_relaxed); }

// The plain and the nothrow forms count and share malloc, so that every
// delete matches its new (the toolkit allocates with the nothrow form too).
// The aligned forms stay the library's: they pair with its own deletes.
void* operator new(std::size_t n) { return HolenOderWerfen(n); }
void* operator new[](std::size_t n) { return HolenOderWerfen(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Holen(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Holen(n); }
void operator delete(void* z) noexcept { std::free(z); }
void operator delete[](void* z) noexcept { std::free(z); }
void operator delete(void* z, std::size_t) noexcept { std::free(z); }
void operator delete[](void* z, std::size_t) noexcept { std::free(z); }
void operator delete(void* z, const std::nothrow_t&) noexcept { std::free(z); }
void operator delete[](void* z, const std::nothrow_t&) noexcept { std::free(z); }
