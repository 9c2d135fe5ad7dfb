// The bytes the writer writes for a draft, as a test compares them.
#pragma once

#include "core/draft/draft.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string Written(const Draft& draft)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    EXPECT_TRUE(WriteDraft(draft, stream));
    std::fclose(stream);
    std::string bytes(buffer, size);
    std::free(buffer);
    return bytes;
}
