#pragma once

// Counts heap allocations and frees made on the calling thread while a scope is alive.
// The test binary replaces the global operator new and delete to do so.
class AllocationScope
{
public:
    AllocationScope();
    ~AllocationScope();

    long allocations() const;
    long frees() const;

    AllocationScope (const AllocationScope&) = delete;
    AllocationScope& operator= (const AllocationScope&) = delete;

private:
    long allocationsAtStart, freesAtStart;
    bool wasCounting;
};
