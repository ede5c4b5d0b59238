# Convenience targets; each installs what is missing, then builds.
#   make run   - build and start the program in ./run (the shipped data files, your storms)
#   make test  - build and run every test
#   make deb   - build the Debian package galeplot_VERSION_amd64.deb here, checked by lintian
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps build run test bench deb clean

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

# The package is built apart, in build-deb: with Debian's compiler and linker flags (hardening
# included), linked with the system's shared libraries as Debian asks, installed to /usr, and
# without the build tree's data folder compiled in. SOURCE_DATE_EPOCH, the last commit's time,
# dates the manual page, so that the same commit gives the same package.
DEB_BUILD = build-deb
deb:
	./scripts/install-deps.sh --with-deb
	rm -f galeplot_*.deb
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all && \
	export SOURCE_DATE_EPOCH=$$(git log -1 --format=%ct 2>/dev/null || date +%s) && \
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	  -DGALEPLOT_BUILD_TREE_DATA=OFF -DGALEPLOT_STATIC_RUNTIME=OFF \
	  -DGALEPLOT_TESTS=OFF -DGALEPLOT_BENCH=OFF \
	  -DCMAKE_C_FLAGS="$$(dpkg-buildflags --get CFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" && \
	cmake --build $(DEB_BUILD) -j $(JOBS) && \
	(cd $(DEB_BUILD) && cpack -G DEB)
	cp $(DEB_BUILD)/galeplot_*.deb .
	lintian --info galeplot_*.deb

clean:
	rm -rf $(BUILD) $(DEB_BUILD) galeplot_*.deb
