// The io tests' allocation watch, linked into this executable as well.
#include "platform/io/allocation_watch.cpp"
