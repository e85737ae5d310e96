# Cross build for 32-bit ARM hard-float Linux (armhf), the phone's
# architecture (armeabi-v7a: unsigned plain char, 4-byte long, size_t,
# time_t, off_t). Debian's multiarch packages are the sysroot; tests and
# tools built here run under qemu-arm.
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# GCC notes that the vector iterator ABI changed in GCC 7.1: nothing to act on.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# Libraries and pkg-config files of the armhf packages only; programs
# (javac, jar) from the host.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# The armhf JDK: its jni.h and libjvm for the bridge tests.
set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-armhf CACHE PATH "armhf JDK")
set(JAVA_AWT_LIBRARY NotNeeded CACHE FILEPATH "")
set(JAVA_AWT_INCLUDE_PATH NotNeeded CACHE PATH "")

# Test programs, the runner and the tools run under qemu; the armhf loader
# and libraries are the host's multiarch ones.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm;-L;/ CACHE STRING "")

# The Java side's jar is built by the host's JDK (bytecode is the same).
set(Java_JAVA_EXECUTABLE /usr/bin/java CACHE FILEPATH "")
set(Java_JAVAC_EXECUTABLE /usr/bin/javac CACHE FILEPATH "")
set(Java_JAR_EXECUTABLE /usr/bin/jar CACHE FILEPATH "")
set(Java_JAVADOC_EXECUTABLE /usr/bin/javadoc CACHE FILEPATH "")
set(Java_JAVAH_EXECUTABLE /usr/bin/javah CACHE FILEPATH "")
