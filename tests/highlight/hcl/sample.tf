# Sample for the HCL highlighter: every construct it tells apart.
// A line comment.
/* A block comment over lines
   with "quotes" and # no line comment inside. */
terraform {
  required_version = ">= 1.5"
  required_providers {
    aws = { source = "hashicorp/aws", version = "~> 5.0" }
  }
}

variable "environment" {
  type    = string
  default = "dev"
}

locals {
  name     = "kiv-${var.environment}"
  replicas = var.environment == "prod" ? 3 : 1
  ratio    = 1.5e-3
  tags     = merge(var.tags, { Name = "kiv \"editor\"" })
  nested   = "outer ${join(",", [for s in var.names : "${s}-x"])} done"
  greeting = "%{ if var.loud }HELLO%{ else }hello%{ endif }, $${literal}"
}

resource "aws_instance" "web" {
  count         = local.replicas
  ami           = data.aws_ami.debian.id
  instance_type = "t3.micro"
  user_data     = <<-EOT
    #!/bin/sh
    echo "instance ${count.index}"
    EOT

  dynamic "ebs_block_device" {
    for_each = toset(["/dev/sdb", "/dev/sdc"])
    content {
      device_name = ebs_block_device.value
      volume_size = 10 * 2
    }
  }

  lifecycle {
    create_before_destroy = true
  }
}

output "ips" {
  value = [for i in aws_instance.web : i.private_ip if i.private_ip != null]
}
