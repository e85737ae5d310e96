# NDK build settings of the native library.
APP_ABI := armeabi-v7a
APP_PLATFORM := android-21
APP_STL := c++_static
APP_CPPFLAGS := -std=c++17
APP_OPTIM := release
