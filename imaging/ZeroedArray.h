#pragma once

#include "imaging/PictureError.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

// Large zeroed arrays come straight from the kernel, whose fresh pages cost
// nothing until touched: a hostile header that declares a huge picture but holds
// little data is refused before it has cost much memory. Where the kernel allows,
// the pages are huge ones, which spares thousands of page faults per photo.
template <typename T> class ZeroedArray
{
public:
    ZeroedArray() = default;
    explicit ZeroedArray(qint64 count)
    {
        const size_t bytes = size_t(std::max<qint64>(count, 1)) * sizeof(T);
#ifdef __linux__
        constexpr size_t hugePage = size_t(2) << 20;
        if (bytes >= hugePage / 4) {
            const size_t whole = (bytes + hugePage - 1) & ~(hugePage - 1);
            m_mappingSize = whole + hugePage;
            m_mapping =
                mmap(nullptr, m_mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (m_mapping == MAP_FAILED) {
                m_mapping = nullptr;
                throwOutOfMemory();
            }
            const auto aligned = (reinterpret_cast<uintptr_t>(m_mapping) + hugePage - 1) & ~(hugePage - 1);
            madvise(reinterpret_cast<void*>(aligned), whole, MADV_HUGEPAGE);
            m_data = reinterpret_cast<T*>(aligned);
            return;
        }
#endif
        m_data = static_cast<T*>(std::calloc(bytes, 1));
        if (!m_data)
            throwOutOfMemory();
    }
    ~ZeroedArray()
    {
        release();
    }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;
    ZeroedArray& operator=(ZeroedArray&& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_mapping, other.m_mapping);
        std::swap(m_mappingSize, other.m_mappingSize);
        return *this;
    }

    T* get() const
    {
        return m_data;
    }
    T& operator[](qint64 i) const
    {
        return m_data[i];
    }

private:
    [[noreturn]] static void throwOutOfMemory()
    {
        throw PictureError::outOfMemory();
    }
    void release()
    {
#ifdef __linux__
        if (m_mapping) {
            munmap(m_mapping, m_mappingSize);
            return;
        }
#endif
        std::free(m_data);
    }

    T* m_data = nullptr;
    void* m_mapping = nullptr;
    size_t m_mappingSize = 0;
};
