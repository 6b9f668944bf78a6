# Convenience targets; ./build.sh is the entry that works on a fresh machine.
.PHONY: all run test clean
all:
	./build.sh build
run:
	./build.sh run $(ARGS)
test:
	./build.sh test
clean:
	rm -rf build
