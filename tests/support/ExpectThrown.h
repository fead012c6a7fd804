#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

// The two kinds of error the engine parts throw, and the check that a call throws one of
// them with exactly the given message.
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
        ADD_FAILURE() << "nothing was thrown";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_EQ (type, Thrown::invalidArgument);
        EXPECT_STREQ (e.what(), message);
    }
    catch (const std::logic_error& e)
    {
        EXPECT_EQ (type, Thrown::logicError);
        EXPECT_STREQ (e.what(), message);
    }
}
