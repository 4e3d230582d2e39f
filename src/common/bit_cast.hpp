// The bits of a value read as another type of the same size, for the code
// that takes floats apart by their bits. std::bit_cast where the standard
// library has it; the compiler's built-in (which std::bit_cast is made of in
// both g++ and clang) where it does not, as in libc++ 13.
#pragma once

#include <type_traits>
#if __has_include(<version>)
#include <version>
#endif
#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace reachtab {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast keeps the size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

}  // namespace reachtab
