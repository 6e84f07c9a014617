import { describe, expect, it } from "vitest";
import { formatNumberDe, formatWeight } from "./format.js";

describe("formatWeight", () => {
  it.each([
    [999.4, "999 g"],
    [999.5, "1 kg"],
    [999.6, "1 kg"],
    [1000, "1 kg"],
    [1250, "1,25 kg"],
    [1500, "1,5 kg"],
    [750, "750 g"],
    [0, "0 g"],
    [12345, "12,35 kg"],
    [1234567, "1.234,57 kg"],
  ])("%s g reads %s", (grams, text) => {
    expect(formatWeight(grams)).toBe(text);
  });
});

describe("formatNumberDe", () => {
  it.each([
    [1.75, "1,75"],
    [2.85, "2,85"],
    [3, "3"],
    [0.125, "0,13"],
    [-0.125, "-0,13"],
    [1234.5, "1.234,5"],
  ])("%s reads %s", (n, text) => {
    expect(formatNumberDe(n)).toBe(text);
  });
});
