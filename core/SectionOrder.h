#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace SectionOrder
{
// Longest order the program produces (five sections, six empty places and the extra
// slot never exceed it) and the room every order container reserves.
constexpr size_t maxStoredPlaces = 7;
constexpr size_t capacity = maxStoredPlaces + 1;

std::vector<int> defaultOrder();

// A binary value: one little-endian 32-bit int per place, no header.
juce::var dspOrderToVar (const std::vector<int>& order);

// Non-binary values give six empty places; a trailing group of one to three bytes
// gives one more place of value 0.
std::vector<int> dspOrderFromVar (const juce::var& value);

// Every order the chain runs is bounded: the first seven places, values outside 0..6
// become 6, and each of 0..5 stays only where it first appears (a repeat becomes 6), so
// no section runs twice in one block.
std::vector<int> bounded (std::vector<int> order);

bool contains (const std::vector<int>& order, int place);
bool containsExtra (const std::vector<int>& order);

// The extra slot goes before the first empty place, or at the end; an order that already
// has seven places gives its first empty place to it instead. False when present.
bool insertExtra (std::vector<int>& order);
// False when absent.
bool eraseExtra (std::vector<int>& order);
} // namespace SectionOrder

using SectionOrder::dspOrderFromVar;
using SectionOrder::dspOrderToVar;
