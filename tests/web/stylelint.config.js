// The compatibility check of the page's styles against the browsers of .browserslistrc (run by
// tests/web/compat.sh): only the rule that finds what one of them does not support.
export default {
    plugins: ["stylelint-no-unsupported-browser-features"],
    rules: {
        "plugin/no-unsupported-browser-features": [
            true,
            {
                severity: "error",
                // Partial support, by caniuse's notes, is of forms the page does not write: overflow's
                // two values and "clip", intrinsic sizes' "stretch", clip-path's url() on HTML.
                ignorePartialSupport: true,
                // What a browser without them loses is not part of the page's look or use:
                ignore: [
                    // text-size-adjust: only phones' browsers enlarge text by themselves.
                    "text-size-adjust",
                    // overscroll-behavior: Safari before 16 lets a calculator's scrolling, at its
                    // end, scroll the chooser behind it.
                    "css-overscroll-behavior",
                    // cursor: a touch screen has no pointer to show it.
                    "css3-cursors",
                ],
            },
        ],
    },
};
