#include "imaging/Cores.h"

#include <QThread>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

int Cores::count()
{
    // Qt asks the system for the cores this process may run on (its affinity,
    // where the system has one), not merely how many the machine has.
    return std::max(1, QThread::idealThreadCount());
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
