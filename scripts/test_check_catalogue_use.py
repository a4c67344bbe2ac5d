#!/usr/bin/env python3
"""The catalogue-use checker on two small fixtures: it reports exactly the
lines marked REPORT in the offending file and nothing in the clean one."""
import pathlib
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import check_catalogue_use  # noqa: E402

FIXTURES = HERE / "fixtures" / "catalogue_use"


class CheckCatalogueUse(unittest.TestCase):
    def test_reports_every_literal_shown_on_screen(self):
        path = FIXTURES / "offending.cpp"
        lines = path.read_text(encoding="utf-8").split("\n")
        expected = sorted(i + 1 for i, text in enumerate(lines) if "// REPORT" in text)
        findings = check_catalogue_use.check_file(path)
        self.assertEqual(sorted(f[1] for f in findings), expected)

    def test_marker_without_a_reason_is_reported_as_such(self):
        findings = check_catalogue_use.check_file(FIXTURES / "offending.cpp")
        reasons = {f[3]: f[4] for f in findings}
        self.assertIn("text-ok needs a reason", reasons["Why not"])
        self.assertEqual(reasons["Settings"], "visible text bypasses the catalogue")

    def test_clean_file_passes(self):
        self.assertEqual(check_catalogue_use.check_file(FIXTURES / "clean.cpp"), [])

    def test_exit_status_tells_offending_from_clean(self):
        self.assertEqual(check_catalogue_use.main(["--files", str(FIXTURES / "clean.cpp")]), 0)
        self.assertEqual(check_catalogue_use.main(["--files", str(FIXTURES / "offending.cpp")]), 1)


if __name__ == "__main__":
    unittest.main()
