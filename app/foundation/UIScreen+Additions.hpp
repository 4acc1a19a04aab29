#pragma once
// The main screen's size in points and whether it is high-resolution.

float screenWidth();
float screenHeight();
// The scale-2 screens only: a scale-3 screen answers false.
bool isRetina();
