# Two commands set up a fresh Debian machine:
#   make run   installs what is missing, builds, creates the database when none exists and starts the program
#   make test  installs what is missing, builds and runs the whole suite headless, on SQLite and
#              again on a throwaway PostgreSQL server
# and `make bench` builds and runs the benchmark table (SCENARIOS="employee-list" runs only that).

BUILD_DIR ?= build
DATA_DIR  ?= $(CURDIR)/data
JOBS      ?= $(shell nproc)

.PHONY: all deps build run test test-postgres bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ ! -f $(DATA_DIR)/QLV.Mdb ]; then \
	    $(BUILD_DIR)/penggajian --init-db --demo --data-dir $(DATA_DIR); \
	fi
	$(BUILD_DIR)/penggajian --data-dir $(DATA_DIR)

# Test entries the server run leaves out: they never open a database, and the SQLite run has
# run them already.
PG_SKIP = bench|bench_program|workbook_fuzz|structure

# The suite on SQLite, then again on a throwaway PostgreSQL server (skipped with a message where
# PostgreSQL is not installed). Both runs always run; the target fails when either failed.
test: build
	@status=0; \
	echo "== Uji pada SQLite"; \
	(cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)) || status=1; \
	echo "== Uji pada PostgreSQL"; \
	(cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen $(CURDIR)/scripts/pg-test-cluster \
	    ctest --output-on-failure -j $(JOBS) -E '^($(PG_SKIP))$$') || status=1; \
	exit $$status

# The server run alone.
test-postgres: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen $(CURDIR)/scripts/pg-test-cluster ctest --output-on-failure -j $(JOBS)

# The lines on PostgreSQL (the names ending in -pg) run on the server PGHOST names, or else on a
# throwaway server of their own that syncs its log; without PostgreSQL installed they are skipped with a line.
bench: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) --target penggajian_bench -j $(JOBS)
	@if [ -z "$$PGHOST$$PGSERVICE" ] && ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then \
	    PG_CLUSTER_SYNC=1 scripts/pg-test-cluster $(BUILD_DIR)/penggajian_bench $(SCENARIOS); \
	else \
	    $(BUILD_DIR)/penggajian_bench $(SCENARIOS); \
	fi

clean:
	rm -rf $(BUILD_DIR)
