// The compatibility check of the page's scripts against the browsers of .browserslistrc (run by
// tests/web/compat.sh): only eslint-plugin-compat's rule, as the scripts' style is prettier's.
import compat from "eslint-plugin-compat";

export default [
    {
        files: ["**/*.js", "**/*.mjs"],
        languageOptions: { ecmaVersion: "latest", sourceType: "module" },
        plugins: { compat },
        rules: { "compat/compat": "error" },
        linterOptions: { reportUnusedDisableDirectives: "error" },
    },
];
