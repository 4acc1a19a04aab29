#pragma once
// The chat's sound and vibration player: the new-message sound ("in.caf" of
// the chat's resources, the system's message sound while that file is not
// there) and the vibration.

class IMCDDeviceManager {
public:
    static IMCDDeviceManager& sharedInstance();

    void playNewMessageSound();
    void playVibration();
};
