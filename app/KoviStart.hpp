#pragma once
// How Kovi starts, shared by main and the tests that launch the whole app:
// the storyboards (which screen each storyboard name and identifier makes),
// what the shell opens of the other screen folders, and the launch itself.
// It knows every screen folder, so it sits above them all, beside main.cpp.

namespace kovi {

// Registers every storyboard scene and fills in the shell's screens.
void registerScreens();

// registerScreens, then launches the application with its delegate; answers
// what the launch answered.
bool launchApplication();

// The phone of a desktop run stands in Hangzhou and speaks Chinese: its
// clock, and every time it shows, are China time and its words Chinese,
// whatever the zone and language of the machine it runs on. Before anything
// is drawn, so the first status bar already shows China time.
void stageChinesePhone();

// What the phone's stand-ins show in a desktop run, where no test scripts
// them: a position by the West Lake in Hangzhou (the sample members' city),
// the camera's test pattern in the lens, and, in a home whose album does not
// exist yet, the sample pictures and movie of the bundle's SampleAlbum
// folder. Cheap at start: the pattern is drawn when the camera is first looked
// through, and the samples are copied in as the files they are.
void stageDesktopWorld();

// Once the run loop has ended: tells the application it terminates, then lets
// every screen go while the services their ends still speak to (the chat
// manager among them) are there; the process's statics go after.
void endApplication();

}  // namespace kovi
