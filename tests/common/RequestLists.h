// Lists of request codes as the tests write the sequences they expect.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace koral::test {

// `request` `count` times.
inline std::vector<int> Times(int request, int count) {
    return std::vector<int>(static_cast<std::size_t>(count), request);
}

// The parts one after the other.
inline std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// `cycle` `times` times.
inline std::vector<int> Repeat(const std::vector<int>& cycle, int times) {
    std::vector<int> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), cycle.begin(), cycle.end());
    return out;
}

}  // namespace koral::test
