#include "shell/User.h"

User::User() : loginField2("0.00"), loginField6("0.00") {}

User* User::getInstance() {
    // Deliberately leaked so that no exit-time destructor runs while other
    // statics might still read it.
    static User* const instance = new User();
    return instance;
}
