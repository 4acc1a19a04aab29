#pragma once
// Records the running version under "version" whenever the application
// resigns active, for the first-run flags. One instance for the process.

#include <memory>

class AdditionsObserver : public std::enable_shared_from_this<AdditionsObserver> {
public:
    // Called once before the application starts: creates the shared instance
    // on a later pass of the main run loop, without waiting for it.
    static void load();
    static std::shared_ptr<AdditionsObserver> sharedInstance();

    void init();
    void appWillTerminate();
    ~AdditionsObserver();
};
