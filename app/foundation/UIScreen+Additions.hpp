#pragma once
// The main screen's size in points and whether it is high-resolution.

float screenWidth();
float screenHeight();
// Every scale of 2 or more counts: a scale-3 screen is as sharp as a scale-2 one.
bool isRetina();
