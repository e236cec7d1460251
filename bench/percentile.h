#pragma once
// The percentile the bench tables report: the nearest rank of the sorted runs.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace perimax::bench {

inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

} // namespace perimax::bench
