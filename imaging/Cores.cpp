#include "imaging/Cores.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

int Cores::count()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

bool Cores::runSideBySide(int parts, const std::function<void(int part)>& part)
{
    try {
        // Joined on the way out, however the work below ends.
        std::vector<std::jthread> helpers;
        helpers.reserve(size_t(std::max(parts - 1, 0)));
        for (int i = 1; i < parts; ++i)
            helpers.emplace_back(part, i);
        if (parts > 0)
            part(0);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
