// Copies Iosevka (regular and bold, Latin) from npm's @fontsource/iosevka into assets/fonts/, with its
// licence. Run from tools/: npm ci && npm run fonts.
import { copyFileSync, mkdirSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const require = createRequire(import.meta.url);
const source = dirname(require.resolve("@fontsource/iosevka/package.json"));
const out = join(dirname(fileURLToPath(import.meta.url)), "..", "assets", "fonts");
mkdirSync(out, { recursive: true });
for (const weight of ["400", "700"]) {
  const file = `iosevka-latin-${weight}-normal.woff2`;
  copyFileSync(join(source, "files", file), join(out, file));
}
copyFileSync(join(source, "LICENSE"), join(out, "OFL.txt"));
