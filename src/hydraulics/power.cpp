#include "hydraulics/power.hpp"

#include <cmath>

namespace reachtab::hydraulics {

float library_power(float x, float y) {
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}

float power(float x, float y) { return library_power(x, y); }

float root(float x) { return library_power(x, 0.5f); }

}  // namespace reachtab::hydraulics
