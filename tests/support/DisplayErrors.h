#pragma once

// A test binary is no JUCE application, so JUCE installs no X error handler in it and
// Xlib's default one ends the process on the first protocol error (as a window property
// naming an atom that a bare display without a window manager lacks). Hosts and JUCE
// applications ignore them; so do the tests.
void ignoreDisplayProtocolErrors();
