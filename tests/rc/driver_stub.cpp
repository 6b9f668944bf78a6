// The test driver: nothing but its resources.
extern "C" int RcTestDriverVersion() { return 1; }
