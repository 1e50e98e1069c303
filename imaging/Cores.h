#pragma once

#include <functional>

// Work split among the machine's cores: how many there are, and a run of parts
// side by side, the first on the calling thread.
class Cores
{
public:
    // The cores this process may use; 1 where the system does not say.
    static int count();

    // Runs part(0) to part(parts - 1), each on a thread of its own but the first,
    // which runs on the calling thread, and returns when all have ended. False
    // when a thread could not be had: the parts begun still end before it
    // returns, and the caller falls back to a road that needs no threads.
    static bool runSideBySide(int parts, const std::function<void(int part)>& part);
};
