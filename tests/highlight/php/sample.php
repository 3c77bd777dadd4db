<?php
// Sample for the PHP highlighter: every construct it tells apart.
/* A block comment over lines
   with "quotes" and ?> no end of PHP inside. */
# A hash comment
declare(strict_types=1);

namespace App\Greeting;

use InvalidArgumentException;

#[\Attribute(\Attribute::TARGET_CLASS)]
final class Greeter implements \Stringable
{
    private const LIMIT = 0x1F;
    private float $ratio = 1.5e-3;

    public function __construct(private readonly string $name, private int $count = 3)
    {
        if ($count < 0) {
            throw new InvalidArgumentException("count must not be negative: $count");
        }
    }

    public function greet(int $times = 2): string
    {
        $text = "Hello, {$this->name}! \"Quoted\" with a tab\t and $times";
        $single = 'It\'s single-quoted: no $interpolation';
        $multi = "A string
over two lines";
        $items = array_map(fn($i) => $i * 2, range(1, $times));
        return $text . $single . $multi . implode(', ', $items) . PHP_EOL;
    }

    public function __toString(): string
    {
        return match (true) {
            $this->count > self::LIMIT => 'many',
            default => sprintf('%d', $this->count),
        };
    }
}

$heredoc = <<<EOT
    A heredoc with $name and "quotes"
    over lines.
    EOT;
$nowdoc = <<<'RAW'
A nowdoc: $not_a_variable
RAW;
$greeter = new Greeter('world');
?>
<!DOCTYPE html>
<html lang="en">
<head>
  <title><?= htmlspecialchars($greeter->greet(1)) ?></title>
  <style>p { color: #336699; }</style>
</head>
<body>
  <?php foreach ([1, 2, 3] as $n): ?>
    <p class="item">Item <?= $n ?> &amp; more</p>
  <?php endforeach; // a comment that ends with the block ?>
  <script>const n = 42 / 2;</script>
</body>
</html>
