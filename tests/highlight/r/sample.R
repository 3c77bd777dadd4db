# Sample for the R highlighter: every construct it tells apart.
library(stats)

#' Greets someone (a roxygen comment).
#' @param name who to greet
greet <- function(name = "world", times = 2L, ...) {
  text <- paste0("Hello, ", name, "! \"Quoted\" with a tab\t")
  single <- 'It\'s single-quoted'
  multi <- "A string
over two lines"
  raw <- r"(C:\path\no\escape and "quotes")"
  for (i in seq_len(times)) {
    text <- paste(text, i * 2 %/% 3 %% 4)
  }
  if (is.null(name) || !nzchar(name)) stop("no name") else invisible(text)
}

values <- c(1.5e-3, 6.02E+23, 0xFF, 42L, 3i, .5, NA, Inf, -Inf, NaN)
df <- data.frame(x = 1:10, y = rnorm(10), `odd name` = letters[1:10])
df$z <- df$x ^ 2
result <- df |> subset(x > 5 & y < 1) |> head(3)
in_set <- 3 %in% values
squares <- sapply(values, function(v) v ** 2)
f <- \(x) x + 1
tryCatch({
  warning("careful")
}, warning = function(w) {
  message("caught: ", conditionMessage(w))
}, finally = cat("done\n"))
repeat {
  break
}
x = TRUE; y <<- FALSE; z -> w
