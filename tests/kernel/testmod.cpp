// A small library for the module tests, loaded as "TESTMOD.DRV".
extern "C" int ModuleValue() { return 42; }
