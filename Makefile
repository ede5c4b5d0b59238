# Convenience targets; each installs what is missing, then builds.
#   make run   - build and start the program in ./run (the shipped data files, your storms)
#   make test  - build and run every test
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps build run test bench clean

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The working directory ./run holds the shipped data; storms you save stay there. Shipped files
# are refreshed only when the copy in data/ is newer, so a saved storm is never overwritten.
run: build
	mkdir -p run
	cp -u data/* run/
	cd run && ../$(BUILD)/galeplot $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/galeplot_bench

clean:
	rm -rf $(BUILD)
