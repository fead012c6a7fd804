#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

// The two kinds of error the engine parts throw, and the check that a call throws one of
// them with exactly the given message; a null message means the call must not throw.
enum class Thrown
{
    invalidArgument,
    logicError
};

inline void expectThrown (const std::function<void()>& trigger, Thrown type, const char* message)
{
    try
    {
        trigger();
        EXPECT_EQ (message, nullptr) << "nothing was thrown";
    }
    catch (const std::invalid_argument& e)
    {
        ASSERT_NE (message, nullptr) << e.what();
        EXPECT_EQ (type, Thrown::invalidArgument);
        EXPECT_STREQ (e.what(), message);
    }
    catch (const std::logic_error& e)
    {
        ASSERT_NE (message, nullptr) << e.what();
        EXPECT_EQ (type, Thrown::logicError);
        EXPECT_STREQ (e.what(), message);
    }
}
