"""scripts/bench: without a display the benchmarks run under a virtual one, so the window cases measure, and
a case that fails fails the command, naming it. Runs scripts/bench (FABULA_BENCH_DIR) on a benchmark program
of the tests' own, BenchFixture.cpp beside this file. Run by CTest (ScriptsTest)."""
import os
import subprocess
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BENCH = os.path.join(ROOT, "scripts", "bench")


def run_bench(extra):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(FABULA_BENCH_DIR=os.environ["FABULA_BENCH_FIXTURE_DIR"], **extra)
    return subprocess.run([BENCH, "--benchmark_min_time=0.01"], env=env, capture_output=True, text=True,
                          timeout=240)


class BenchScriptTest(unittest.TestCase):
    def test_without_a_display_the_window_cases_run_under_a_virtual_one(self):
        run = run_bench({})
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("no display: the benchmarks run under a virtual one (xvfb-run)", run.stderr)
        # Measured: a time in the row, no error.
        self.assertRegex(run.stdout, r"\nBM_Window +[0-9.]+ ns")
        self.assertNotIn("ERROR OCCURRED", run.stdout)

    def test_a_case_that_fails_fails_the_command_naming_it(self):
        run = run_bench({"FABULA_FIXTURE_FAIL": "1"})
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn("scripts/bench: 1 benchmark case(s) failed:", run.stderr)
        self.assertRegex(run.stderr, r"bench_fixture: BM_Broken +ERROR OCCURRED: 'broken on purpose'")
        # The other cases still ran and measured.
        self.assertRegex(run.stdout, r"\nBM_Sum +[0-9.]+ ns")


if __name__ == "__main__":
    unittest.main()
